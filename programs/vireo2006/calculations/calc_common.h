// What the profile calculations share: a new profile appended as a deep
// copy of another, the polled loop of their semi-modeless dialogs, the type
// words and the efficiency file they write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data_io/profile_store.h"

namespace vireo2006 {

inline constexpr const char* efficiency_file_name = "vireo-2006.eff";

// Appends a deep copy of profile `source` (record, arrays and extra
// record) as the new last profile and returns its number; 0 (store
// unchanged) when the store is full.
int Append_Profile_Copy(int source);

// The trimmed type word of profile k ("DATA", "PRF", ...).
std::string profile_kind(int k);

// Waits for a push button of the shown dialog `dialog` and returns its id,
// the frame's close counting as `cancel`; redraws the plot on an expose of
// the main window.  A field change of one of `watched` comes back as its
// field id negated.
int Calc_Dialog_Button(int dialog, int cancel, const std::vector<int>& watched = {});

// The efficiency-file line: index in 5 characters, then the x-shift and
// the efficiency in 14 characters with 5 decimals each.
std::string efficiency_line(int index, float shift, float efficiency);

// Writes lines to `name` in the current folder, beside it and put in its
// place whole (write_export); false with a message naming the file and the
// reason when it cannot be written (the run's write fault).
bool Write_Text_Lines(const std::string& name, const std::vector<std::string>& lines, std::string& message);

}  // namespace vireo2006
