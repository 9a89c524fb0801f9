// The data set of the 2D-detector mode and its loading: instrument choice,
// detector arrays, the numor files of the data folder, reading a range of
// numors, the current numor and frame, and the UB matrix typed by the user.
// The routines act on det2d(); those that can refuse return the message the
// panel shows (empty on success).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "detector2d/det2d_state.h"

namespace vireo2006 {

// The entries of the instrument list of the data panel, in order.
const std::vector<std::string>& instrument_choices();

// Entry 1..8 of the instrument list: name, detector size and whether it is
// known; then Setup_Frame_Arrays.  Returns false for an entry outside the list.
bool Select_Instrument(int entry);

// With Use_Instrm_File the detector and name of the instrument last read;
// then the picture arrays sized to the detector (axes 1..n, values 0).
void Setup_Frame_Arrays();

// The years of the year list: "----", then 1973 up to `current_year`.
std::vector<std::string> Year_List(int current_year);

// Lists the numor files of Data_Directory (regular files, by name) into
// Dir_File_List and Dir_Numor_List and sets Dir_First and Dir_Last (0 and 0
// for an empty folder).  Returns false when the folder is blank or cannot
// be listed.  With `preset` non-null, *preset receives the numor of the
// middle file (the only file when there is one; -1 when that name is not a
// number).  The folder becomes the program's current folder.
bool List_Numor_Files(int* preset = nullptr);

// Reads the numors of Numor_First..Numor_Last from the listing.  `progress`
// (when given) receives the count read so far and the total.  Returns the
// message to show: the refusals of an empty range, a detector without
// pixels and an instrument without single-crystal numors, or the library's
// message of a numor that failed (the numors read before it stay, the
// library's error stays set).
std::string Read_Numor_Range(const std::function<void(int, int)>& progress = {});

// Position (1-based) of `numor` among the loaded numors, 0 when absent; when
// found, Current_Frame = 1 and N_Frames = its frames.
int Find_Numor_Index(int numor);

// Current_Frame = the frame of the largest count of the current numor (the
// first one in frame order; 1 without frames).
void Numor_Max_Frame();

// The three rows of `ub` with 3F10.6, joined by `line_break`.
std::string UB_Text(const brtl::Mat3f& ub, const std::string& line_break = "\n");

// Reads the text of the UB dialog into UB_User: the pieces before the first,
// between the first and the last, and after the last line break are rows 1
// to 3.  A row that cannot be read keeps its values; any failure gives
// " Error reading the UB-Matrix" and leaves UB_User_Set as it was.
std::string Read_UB_Text(const std::string& text, const std::string& line_break = "\n");

}  // namespace vireo2006

namespace vireo2006 {

// Hands the current numor's UB matrix (or UB_User when set) and wavelength
// to the instrument module and the current instrument's detector to the
// geometry module, as the hkl read-out and the grid need them.
void Apply_Numor_Orientation();

}  // namespace vireo2006
