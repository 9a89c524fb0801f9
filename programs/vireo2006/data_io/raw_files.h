// Raw data files of the KTB multidetector powder diffractometers (".tawny"
// 50 detectors, ".tawnyo" 20, ".skua" 70): one profile per detector.
#pragma once

#include <string>
#include <string_view>

namespace vireo2006 {

inline constexpr int dialog_efficiency = 158;
inline constexpr const char* raw_files_title = "Select RawData file to open";
inline constexpr const char* raw_files_filter = "Input RawData File (*.tawny,*.skua,*.tawnyo)|*.tawny;*.skua|";

// Divide the counts by the detector efficiencies of the file (dialog 158);
// false at start and after all profiles are cleared.
bool& efficiency_correction();

// The name chosen in the file dialog: asks dialog 158, reads the file and
// passes every detector profile to the gate; a refusal loads nothing of the
// file.  Errors are shown in error boxes.
void Open_Raw_Data_File(std::string_view name);

// Reads `ndet` detector profiles into the store slots count+1..count+ndet;
// on success count grows by ndet.  error true: message says why and
// nothing counts as loaded.  Data lines that cannot be decoded are skipped;
// `skipped` (when given) then names the first of them.
void Read_KTB_Raw_File(std::string_view name, int ndet, int& count, bool& error, std::string& message,
                       std::string* skipped = nullptr);

void register_raw_dialogs();

}  // namespace vireo2006
