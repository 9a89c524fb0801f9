// gtrimmel: the windowed editor of one job of the data-reduction program
// Trimmel.  It shows the job (a .red file) in a form that fills the main
// window, saves it, runs Trimmel on it and waits, and shows Trimmel's
// listing, intensities and rejected reflections.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"
#include "brtl_units.h"

namespace gtrimmel {

using Mat3 = std::array<std::array<float, 3>, 3>;

inline constexpr int max_domains = 24;
// The longest job code (the job file's name less its extension) the window
// holds, the bound of the other front ends' job records: a longer name is
// refused where it is opened.
inline constexpr std::size_t max_code = 150;
// The reflection-file formats the reducer reads (HKL_T 0 to 10).
inline constexpr int max_reflection_format = 10;

struct TWIN_LAW_TYPE {
  brtl::FString<80> name;
  brtl::FString<20> diffractometer;
  int type = 0;
  brtl::FString<40> space_group;
  bool has_space_group = false;
  Mat3 ub{};
  bool has_ub = false;
  Mat3 ub_transf{};
  bool has_ub_transf = false;
  int n_domains = 0;
  std::array<Mat3, max_domains> domains{};
  // The lines of the law that the form does not show (TWIN_rot, a domain
  // given by its rotation, and any other Trimmel reads), as read, each with
  // the number of TWIN_mat lines before it: Save writes them back in place.
  std::vector<std::pair<int, std::string>> kept_lines;
};

// The longest title Trimmel reads (its line 1).
inline constexpr std::size_t max_title = 256;

struct REDUCTION_JOB_TYPE {
  brtl::FString<max_title> title;
  brtl::FString<256> reflection_file;  // INPFIL
  brtl::FString<256> output_name;      // OUTFIL as read
  std::array<float, 3> cell_lengths{};
  std::array<float, 3> cell_angles{};
  bool has_cell = false;
  brtl::FString<60> space_group;
  float wavelength = 0;
  bool has_wavelength = false;
  int format = 0;  // HKL_T, 0 to max_reflection_format
  Mat3 transf{};
  bool has_transf = false;
  bool friedel = true;
  float scale = 0;
  bool has_scale = false;
  bool powder = false;
  float epsilon = 0;
  bool has_epsilon = false;
  float warn = 0;
  std::array<float, 3> kvec{};
  bool has_kvec = false;
  bool average_domains = false;
  TWIN_LAW_TYPE twin;
  bool has_twin = false;
  // The keyword lines that the form does not show (WARN, STATI, and any
  // other line Trimmel reads), as read: Save writes them back, so that the
  // job saved merges as the job read did.
  std::vector<std::string> kept_lines;
};

// Whether Trimmel needs the cell to read reflections of the layout HKL_T
// `format` (the layouts of merged intensities, of integer indices and of
// the .col files give what it needs without one).
bool layout_needs_cell(int format);

// Program state.
struct Gui_State {
  std::string os_tag = "UNIX";        // "WIND" or "UNIX"
  char dir_sep = '/';
  brtl::FString<max_code> job_code;    // the job file's name less its extension (at its last point)
  brtl::FString<256> job_file;         // the .red file, without folder
  bool job_read = false;               // the job was read from a file or saved (its OUTFIL is kept)
  brtl::FString<512> work_folder;
  brtl::FString<512> start_folder;
  brtl::FString<150> suite_folder;     // ONDREL
  int status = 0;                      // 0 nothing, 1 entry rejected, -1 the program ends
};

REDUCTION_JOB_TYPE& job();
Gui_State& gui();

// ---- the .red file -----------------------------------------------------
void reset_job();
// The lines of the .red file for the record (the OUTFIL line carries `code`).
// A matrix row by row in free fields of f w.4, as the .red file (w 12) and
// the form's fields hold it: each element as f w.4 writes it when it fits
// with a blank before it, else whole after one blank, so that no two run
// together or turn into asterisks (Save then refused the matrix).
std::string matrix_text(const Mat3& m, int w);
// The scale factor as the .red file and the form hold it: g12.4 where its
// four significant digits give the value back, else as many more as it
// needs (1.23456 was saved as 1.235), without the blanks after it.
std::string scale_text(float v);
// The parts of the text that are free text (the title, the files' names,
// the twin law's and the diffractometer's names) are added to `free` when
// it is given: they are not judged as numbers.
std::string red_file_text(const REDUCTION_JOB_TYPE& j, std::string_view code,
                          std::vector<brtl::units::TextPart>* free = nullptr);
// Reads the text of a .red file on top of the record.  Returns 0, or -1 with
// `message` set at the first error and `error_line` (when given) its line
// number (the record keeps what was read before).  `notes` receives the
// messages of lines that are refused but do not stop the reading.
int parse_red_text(std::string_view text, REDUCTION_JOB_TYPE& j, std::string& message, std::string& notes,
                   int* error_line = nullptr);
// The reason a job file's name (without folder) cannot be the window's
// job: its code longer than max_code; empty when it can.
std::string code_refusal(std::string_view file);
// Reads the job file (gui().job_file) into the record; an error box and
// status -1 on failure.
void read_red_file();
// Writes the record to the job file (written beside it and renamed over it),
// its OUTFIL line the record's output name (the code where it has none);
// an error box and status -1 when it cannot be written.
void write_red_file();

// ---- the form and the window -------------------------------------------
void fill_job_form();
void read_job_form();
void job_form_changed(int field_left, int field_now);
void menu_command(int id);
void view_text_file(std::string_view name);

// Start-up: the command line, the window and the job named there; false
// when that job could not be read (the window is closed again).
bool gtrimmel_start(int argc, char** argv);
// The message loop: true when the user ended the program, false when a test
// run has no more input.
bool gtrimmel_loop();
int gtrimmel_main(int argc, char** argv);

}  // namespace gtrimmel
