// File and folder dialogs, and counting the files of a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Flags of WSelectFile (added together).
constexpr int SaveDialog = 1;      // a save dialog (else an open dialog)
constexpr int PromptOn = 2;        // save: ask before replacing a file; open: the name may be new
constexpr int DirChange = 8;       // the chosen file's folder becomes the current folder
constexpr int MultiFile = 16;      // several files may be chosen (open dialogs)
constexpr int AppendExt = 32;      // the filter chosen is remembered for the next dialog, and a
                                   // saved name without extension takes the filter's first one
constexpr int MustExist = 128;     // the file must exist (open dialogs)

// The file dialog.  `filter` is the kit's filter text: pairs of a
// description and its patterns, each ended by "|", patterns separated by
// ";" ("Pattern files|*.dat;*.xy|All files|*.*|").  `file` holds the
// proposed name on entry (blank: none; a name with a folder opens there, a
// folder alone, ending in the separator, opens in it) and the answer on
// return.  Returns true when the user confirmed; WInfoDialog(ExitButtonCommon)
// then gives 1 (2 when cancelled, and `file` keeps its entry value).
//
// The answer is a full path.  With MultiFile and more than one file chosen
// it is the folder (without a closing separator), a NUL character and the
// names in that folder, separated by NUL characters; one file chosen gives
// its full path as usual.  Without PromptOn a save dialog replaces a file
// without asking.  With MustExist an answer naming no existing file is
// refused (cancelled).
//
// Test mode: the answer is the next queued file answer (kit::test::queue_file
// or queue_files; empty: cancelled); none queued is a test failure and
// counts as cancelled.
bool WSelectFile(std::string_view filter, int flags, std::string& file, std::string_view title);

// Flags of WSelectDir.
constexpr int DirChangeCurrent = 8;  // the chosen folder becomes the current folder
constexpr int DirCreate = 64;        // the user may make a new folder

// The folder dialog: `folder` holds the start folder on entry (blank: the
// current folder) and the chosen one on return (no closing separator).
// True when the user confirmed (WInfoDialog(ExitButtonCommon) 1, else 2 and
// `folder` unchanged).  Test mode: takes the next queued file answer.
bool WSelectDir(int flags, std::string& folder, std::string_view title);

// The number of files (not folders) in `folder` (blank: the current
// folder) whose names match `pattern` ("*.prf"; "*" and "?" wildcards, in
// either case: "*.prf" takes A.PRF too, as the file dialogs' filters do).
// 0 when the folder cannot be read.
int IOsDirCount(std::string_view folder, std::string_view pattern);
// The names (without folder) of those files, in name order; empty when the
// folder cannot be read.
std::vector<std::string> IOsDirList(std::string_view folder, std::string_view pattern);

// The current folder, without a closing separator.
std::string IOsDirName();
// Makes `folder` (trailing blanks ignored) the current folder; false, and
// the current folder unchanged, when it cannot be entered.
bool IOsDirChange(std::string_view folder);
// Makes a folder with its missing parents; true when it exists afterwards.
bool IOsDirMake(std::string_view folder);
// Copies a file, replacing `to` when it exists; false when `from` is no
// readable file or `to` cannot be written (a failed copy leaves no partial
// `to` behind).  A `to` that is a link is followed (the file it leads to is
// replaced); a device or FIFO is written into, never replaced; a folder,
// block device or socket is refused.
bool IOsCopyFile(std::string_view from, std::string_view to);
// The value of an environment variable (through brtl::env); empty when it
// is not defined.
std::string IOsVariable(std::string_view name);

}  // namespace kit
