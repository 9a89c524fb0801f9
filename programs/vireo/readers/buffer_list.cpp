// The buffer file of data-file names.
#include "readers/buffer_list.h"

#include <fstream>

#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// The first free-format item of a line: a quoted text, or the text up to
// the first blank or comma.  Empty when there is none.
std::string first_item(const std::string& line) {
  if (line.empty()) return "";
  const char q = line[0];
  if (q == '"' || q == '\'') {
    const auto end = line.find(q, 1);
    // An unclosed quote gives an empty item, which ends the list in the caller. For 'my file.dat'
    // the closing quote is at index 12, so the 11 characters from index 1 are taken.
    return end == std::string::npos ? std::string() : line.substr(1, end - 1);
  }
  return line.substr(0, line.find_first_of(" ,\t"));
}

bool read_line(brtl::units::InputFile& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // The list is opened in binary, so the CR of a CR LF line end can still be here and would become
  // part of a name.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = brtl::adjustl(line.substr(0, 256));
  return true;
}

}  // namespace

void lecture_fichier_tampon() {
  read_ok = false;
  const std::string name(brtl::trim(vp::data_file_name));
  brtl::units::InputFile in(name, std::ios::binary);
  if (!in) {
    realwin::message_box("! ERROR OPENING THE " + name + " FILE !", "Vireo message:", 0);
    return;
  }
  // The header.
  int header = 0;
  std::string line;
  while (read_line(in, line)) {
    if (brtl::trim(line).empty()) break;
    if (line[0] == '!' || line[0] == '#' || line[0] == '-') {
      ++header;
    } else if (line.rfind("COMMENT", 0) == 0) {
      ++header;
      // The text starts at index 8, past the seven letters and one separator: "COMMENT Iron" gives
      // "Iron". A later title line replaces an earlier one.
      main_title = line.size() > 8 ? std::string(brtl::trim_right(line.substr(8))) : std::string();
    } else if (line.rfind("TITLE", 0) == 0) {
      ++header;
      main_title = line.size() > 6 ? std::string(brtl::trim_right(line.substr(6))) : std::string();
    } else {
      break;
    }
  }
  // The count may have run into the end of the file, and seekg fails while the fail bit is set.
  // The rewind is needed because the loop has already consumed the first name.
  in.clear();
  in.seekg(0);
  for (int i = 0; i < header; ++i) read_line(in, line);
  // The names.
  buffer_files.clear();
  const std::string folder(brtl::trim(data_directory));
  while (static_cast<int>(buffer_files.size()) < vp::Max_Patterns && read_line(in, line)) {
    if (brtl::trim(line).empty() || line[0] == '-') break;
    const std::string item(brtl::trim(first_item(line)));
    if (item.empty()) break;
    // A name given with its folder is taken as it stands.
    const bool absolute = item[0] == '/' || item[0] == '\\' || (item.size() > 1 && item[1] == ':');
    // No separator is put between the two, so the folder must end with its own: "/data/" and
    // "a.dat" give "/data/a.dat".
    buffer_files.push_back(absolute ? item : folder + item);
    vp::data_file[buffer_files.size() - 1].name = buffer_files.back();
  }
  nb_files = static_cast<int>(buffer_files.size());
  room_left = nb_files != vp::Max_Patterns;
  if (nb_files == 1) main_pattern = 1;
  // While this is set, lecture_fichier neither counts a pattern nor takes one back;
  // read_buffer_files does the numbering.
  buffer_mode = true;
  file_list = true;
  read_ok = true;
}

bool read_buffer_files(bool log_names) {
  bool ok = true;
  // The list fills the store from its first pattern.
  pattern_defaults();
  for (std::size_t k = 1; k <= buffer_files.size(); ++k) {
    // lecture_fichier stores into the pattern that this count names, so it is set before the call.
    vp::pattern_count = static_cast<int>(k);
    vp::data_file_name = buffer_files[k - 1];
    if (log_names && vp::settings.log_switch) write_log_file("          file name: " + vp::data_file_name);
    lecture_fichier();
    if (!read_ok) {
      vp::pattern_count = 0;
      nb_files = 0;
      ok = false;
      break;
    }
  }
  if (ok) vp::pattern_count = static_cast<int>(buffer_files.size());
  // Cleared on failure too, so that the next single file is counted as a new pattern again.
  buffer_mode = file_list = false;
  vp::global_success = read_ok = ok;
  return ok;
}

}  // namespace vireo::readers
