// What the plotting program fixes at start-up for the machine it runs on:
// system tag, separators, identity texts, default outside programs, the
// names of its own files, the start folder, the suite and user folders and
// the last folder used; and the recent-file list with its file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "brtl_text.h"

namespace vireo2006 {

struct StartupConfig {
  brtl::FString<4> OS_Tag = "LINU";
  char Path_Sep = '/';
  std::string Line_End = "\r\n";
  brtl::FString<30> Program_Title = "Vireo-2006";
  brtl::FString<30> Version_Text = "Version: 0.50";
  brtl::FString<30> Date_Text = "June 2013";
  brtl::FString<100> Description_1 = "a Powder Diffraction graphic tool";
  brtl::FString<100> Description_2 = "for Windows, Linux and MacOS";
  brtl::FString<100> Web_Site;
  brtl::FString<100> Download_Page;
  brtl::FString<200> File_Explorer;
  brtl::FString<200> Terminal;
  // Suite programs started from the "Ext. Applications" menu.
  brtl::FString<30> Quillet_Exe, Studio_Exe, Gvantle_Exe, Gcorvane_Exe, Gavotte_Exe, Pelkin_Exe, Ostrum_Exe,
      Marlow_Exe, Haulier_Exe, Garganey_Exe, Quenby_Exe;
  brtl::FString<20> Settings_File_Name;   // "vrio050.set"
  brtl::FString<20> Recent_File_Name = "vireo.mlf";
  brtl::FString<512> Start_Folder;
  brtl::FString<512> User_Folder;
  brtl::FString<512> Last_Folder;
  brtl::FString<512> Last_Refinement_File;
  brtl::FString<512> Refinement_Run_File;
  std::array<brtl::FString<200>, 5> Recent_Files;
};

StartupConfig& config();

// The name of the preferences file of the other layout, read when the
// file of the present name is absent.
inline constexpr const char* older_settings_file_name = "virel050.set";

// Identity texts, per-system defaults of the outside programs (a Linux
// default that is not on the search path gives way to xdg-open, the
// terminal to x-terminal-emulator), file names, the start folder and an
// empty recent-file list.
void init_configure();

// Suite folder (preference, else ONDREL, else blank), user folder, the last
// folder (launcher's tjqx.set LASTD, else vireo.dir; changes the current
// folder to it) and the last refinement file (ondrel.dir).
void Locate_Suite_Folders();

// True when `command`'s first word names a program on the search path (or
// an existing file when it holds a separator).
bool command_available(std::string_view command);

// Recent files: the rule that puts a path on top; the menu items 40038,
// 40067..40070; the file vireo.mlf in the start folder.
void Add_Recent_File(std::string_view path);
void Update_Recent_Files();
inline constexpr std::array<int, 5> recent_file_commands = {40038, 40067, 40068, 40069, 40070};
std::string recent_list_path();
void Read_Directory_File();
// Writes the list beside the old file and renames it over; false when that
// failed (the old file is then untouched and the failure is the run's write
// fault: the program ends with status 1).
bool Save_Directory_File();

// The last folder written at exit (vireo.dir in the user folder); a failure
// as above.
bool Save_Last_Folder(std::string_view folder);

}  // namespace vireo2006
