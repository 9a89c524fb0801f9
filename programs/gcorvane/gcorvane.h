// gcorvane: the windowed front end of the irreducible-representation program
// corvane.  It edits one job (a .smb file) in a form that fills the main
// window, can append the irreps of the job's group from the PIR data base,
// runs corvane on the job and waits, and shows the result files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"
#include "brtl_units.h"

namespace gcorvane {

struct Job_Atom {
  brtl::FString<4> label;
  float x = 0, y = 0, z = 0;
};

inline constexpr int max_job_atoms = 10;
// The longest code of files the job record holds (the job file's name less
// its extension): a longer one is refused where it is given.
inline constexpr std::size_t max_code = 150;

// The job being edited.
struct Job_Record {
  // Names of files and folders, of any length (a folder deep in a tree is
  // no shorter than the system allows), without trailing blanks.
  std::string codefil;   // code of files (job file name without extension)
  std::string job_path;  // full name of the job file without extension
  std::string job_file;  // the job file opened (job_path and its extension as named)
  std::string work_dir;
  brtl::FString<80> title;
  brtl::FString<80> group_text;  // symbol, number or generators separated by ";"
  std::array<float, 3> kvec{};
  brtl::FString<2> zone_label;
  int polar = 1;
  int in_cell = 0;
  int sublattices = 0;
  int full_pir = 0;
  int ext_little_group = 0;
  int short_output = 0;
  int n_atoms = 0;
  std::array<Job_Atom, max_job_atoms> atoms{};
};

// Program state.
struct Gui_State {
  std::string os_tag = "    ";  // "WIND", "LINU" or "MACO"
  char dir_sep = '/';
  std::string suite_dir;  // ONDREL, of any length
  bool input_error = false;
  bool pir_loaded = false;
};

Job_Record& job();
Gui_State& gui();

// ---- job record and job file -------------------------------------------
void New_Job();
// The text of the job file for the record (the irreps block appended from
// the data base when asked for).  `pir_message` receives the data base's
// message when the block failed (empty otherwise).
// The columns of its free text (the title, the labels) are added to `free`
// when it is given.
std::string job_file_text(const Job_Record& r, std::string& pir_message,
                          std::vector<brtl::units::TextPart>* free = nullptr);
// Writes codefil + ".smb"; false (with a message box) when the file cannot
// be written.  A failed irreps block is reported in a box and written into
// the file as its warning line.
bool Write_Job_File();
// Save as: asks for the name and takes the job saved as the job held, as
// Open does (its code and folder shown in the form, so that a later Save
// or Run is this job); a cancelled dialog saves nothing and returns false.
bool Write_Job_File_As();
// Reads the lines of a job file into the record.  Messages (an eleventh
// atom) are appended to `problems`.
void parse_job_text(std::string_view text, Job_Record& r, std::string& problems);
// Reads the job file opened (job_file, else job_path + ".smb"; a box names
// the file when it is missing) and fills the form.
void Load_Job_File();
// Takes `file` (a job file's name, its folder and extension) as the job:
// job_file, job_path and codefil.  A code longer than max_code is refused
// in a box ("The job ... cannot be <done>"), with nothing taken (false).
bool Take_Job_File(const std::string& file, std::string_view done = "opened");

// ---- command line ------------------------------------------------------
// Argument 1 (when given) as the job file: the name with ".smb" added (in
// either case of the extension: `fe` is fe.smb), else the name itself where
// it ends in ".smb" in either case (RUN1.SMB), else the name as given.
void Job_From_Command_Line(int argc, char** argv);

// ---- the form and the commands -----------------------------------------
void Fill_Job_Dialog();
void Read_Job_Dialog();
void Atom_Count_Changed(int field);
void Select_Working_Folder();
void Select_Job_File();
// Runs `program` with the code of files as its one argument in the current
// folder, hidden, waiting with the window repainted; true when it ended with
// status 0 and wrote its result (a result of an earlier run left as it was
// is none).  A failure is told in a box with the status and the reason the
// program wrote on its standard error.
bool Run_Corvane(std::string_view program);
void Show_Result_File(std::string_view extension);
// The help file for the system tag ("" when the suite folder is unset).
std::string help_file_name();

// Start-up (the command line, the window, the job named there) and the
// message loop (true when the user ended the program, false when a test
// run has no more input).
bool gcorvane_start(int argc, char** argv);
bool gcorvane_loop();
int gcorvane_main(int argc, char** argv);

}  // namespace gcorvane
