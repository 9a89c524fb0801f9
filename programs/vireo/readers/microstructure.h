// Microstructure files: the refinement program's .MIC file, the
// Williamson-Hall (.WHP) and average size-strain (.ASS) plot files and the
// fitting's .IPC file, one point per reflection; the conversions between
// the two plot kinds and the writer of .WHP and .ASS files.
#pragma once

#include <string>
#include <vector>

namespace vireo::readers::microstructure {

// Reflection of a point: its label "(  h  k  l)" and h, k, l.
struct Reflection {
  std::string label;
  int h = 0, k = 0, l = 0;
};
inline std::vector<Reflection> H_ref;
// The plot kind: -1 Williamson-Hall, -2 average size-strain (both off: none).
inline bool wh_kind = false, ss_kind = false;
inline bool hkl = false;          // the points carry h, k, l
inline bool quiet = false;        // no reading boxes
inline bool pattern_placed = false;  // the caller has placed the pattern

std::string reflection_label(int h, int k, int l);
// A number in columns from + 1 .. from + width of a line; blanks (or a line
// that ends before) read as zero; false when the field is not a number.
bool fixed_field(const std::string& line, std::size_t from, std::size_t width, double& value);

// Reads `data_file_name` under `format_code` (201-204) into a new pattern;
// the result in read_ok.
void lecture_mic_file();
void lecture_fichier_jqxmic();
void lecture_fichier_whp_ass();
void lecture_fichier_ipc();
void change_from_whp_to_ass();
void change_from_ass_to_whp();
// Writes the selected pattern as a .WHP (kind -1) or .ASS (kind -2) file.
void save_as_mic_file();
// The kind of a .MIC or .IPC file: false when cancelled.
bool jqxmic_dialog_box();
// The open, conversion and save commands (105-108, 508-511); false for
// another id.
bool microstructure_command(int id);

}  // namespace vireo::readers::microstructure
