// Process and path layer.
//
// The one place where the library meets the operating system beyond files:
//  * environment variables: read through brtl::env (brtl_env.h);
//  * the current year, read through current_year (tests set it with
//    set_clock_year);
//  * a private temporary folder of the process (mode 0700, unique name below
//    the system's temporary folder, removed at normal exit) and unique file
//    names in it;
//  * starting another program from an argument vector (never a shell
//    string), its standard output sent to a file the caller names, waiting
//    for it and returning its exit status;
//  * paths built with std::filesystem: path_separator is the platform's, and
//    to_path maps a caller's name (Windows separators allowed) to a native
//    path through brtl::units::native_path.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_units.h"

namespace brtl::sys {

// The platform separator ('/' here); folder texts held by the library end in it.
inline constexpr char path_separator = static_cast<char>(std::filesystem::path::preferred_separator);

// A caller's file or folder name (trailing blanks ignored) as a native path.
std::filesystem::path to_path(std::string_view name);

// The folder text with the platform separator appended when it does not end
// in one (a blank text stays blank).
std::string with_separator(std::string_view folder);

// The place where the last part of a file name (the file's own name) begins:
// after its last "/" or "\\", 0 when it has none.
std::size_t name_part_start(std::string_view name);

// The place of the point that starts the extension of a file name: the last
// point of its last part (after the last "/" or "\\"), npos when that part
// has none ("run.d/plot" has none: a point in a folder's name starts no
// extension).
std::size_t extension_point(std::string_view name);
// The name (trailing blanks dropped) less its extension: everything before
// the point extension_point finds ("NaCl_2.5GPa.dat" gives "NaCl_2.5GPa",
// "run.d/plot" stays whole).  The one rule by which the programs derive
// their outputs' names from an input's name, so that two inputs that
// differ after their first point never share an output.
std::string name_stem(std::string_view name);
// The name (trailing blanks dropped) with the extension `ext` (given
// without its point) in place of its own, or added when it has none.
std::string with_extension(std::string_view name, std::string_view ext);

// The file a job's name designates as users name jobs, for a program that
// adds its extension `ext` (without its point) to the name it is given:
// the name with the extension added, where a file of that name exists or
// one whose added extension differs in case alone ("RUN1" finds RUN1.RED;
// the extension as given first, then the first other in name order); else
// the name itself, where its own extension is `ext` in either case and the
// file exists ("RUN1.RED", "NaCl_2.5GPa.red"); else empty, and the caller
// goes its older way.  The name is taken whole (its points, its blanks).
std::string job_file_named(std::string_view name, std::string_view ext);

// The name of an existing file or folder that `name` designates: the name
// itself when it exists as written, else the entry of each folder level
// whose name matches case-insensitively (the first in name order when
// several do).  Both "\\" and "/" separate folders.  Blank and unmatched
// names come back as written (trailing blanks dropped, separators in native
// form).
std::string resolve_file_name(std::string_view name);


// The words of a command setting (a program path and possibly options):
// blank-separated, a double-quoted part taken whole without its quotes
// ("\"/opt/My Browser/run\" -x" gives /opt/My Browser/run and -x).  The
// starts of the suite build their argument vectors from these words, then
// the program's own arguments, each one word.
std::vector<std::string> command_words(std::string_view command);

// A word written into a POSIX shell script so that the shell reads it back
// as that one word, unexpanded: enclosed in single quotes, an embedded
// single quote written as '\'' ("it's" gives 'it'\''s').
std::string shell_quoted(std::string_view word);

// The executable that a program word of the settings names among the
// programs this suite builds: lower case, without a closing ".exe", and
// without the leading "w" of the windowed indexing names ("Wpelkin06.exe"
// gives pelkin06, "WMARLOW90" marlow90, "Haulier" haulier).  Every start
// of a suite program goes through it.  A word with a folder keeps its
// folder; other words come back lower-cased without ".exe".
std::string suite_program_name(std::string_view word);

// The current year of the local clock (e.g. 2026), or the year set below.
int current_year();
// Fixes the year that current_year returns; nullopt goes back to the clock.
void set_clock_year(std::optional<int> year);

// The private temporary folder of this process, made on first use (mode
// 0700, known to the stop signals' handler before it exists) in the folder
// TMPDIR names, else (TMPDIR not set, not a folder, or one that refuses it:
// read-only, no permission) in /tmp.  Empty path when it cannot be made;
// temp_dir_refusal() then says why, naming each folder tried with the
// system's reason ("No temporary folder can be made in /ro (Read-only file
// system), nor in /tmp (Permission denied)"), and is empty otherwise.
std::filesystem::path private_temp_dir();
std::string temp_dir_refusal();
// For the tests: called as soon as the private folder exists (a test stops
// the run there); nullptr: none.
void set_private_dir_made_hook(void (*hook)(const std::filesystem::path&));
// A new empty file in the private folder, named `stem` followed by "-" and
// a unique suffix (stem: letters, digits, '_' and '-' are kept, any other
// character becomes '_').  Empty path when it cannot be made.
std::filesystem::path unique_temp_file(std::string_view stem);
// True when `file` lies in the private folder of this process (a file
// unique_temp_file made for the moment, which the run deletes): no file a
// user keeps.  False when no private folder was made.
bool is_private_temp_file(const std::filesystem::path& file);

// A new empty file in `folder` named `stem` + "-" + a unique suffix (used to
// write a replacement beside a file and rename it over the file), made with
// the mode of an ordinary new file (0666 less the umask); the temporary
// file above is private (0600).  Empty path when it cannot be made.
std::filesystem::path unique_file_in(const std::filesystem::path& folder, std::string_view stem);

// Files and folders removed when the run is stopped by a signal (SIGINT,
// SIGTERM, SIGHUP): a file written beside its target and not yet put in
// its place, a private temporary folder.  unique_file_in and
// private_temp_dir register what they make, commit_replacement and
// remove_regular_file withdraw it; a writer that renames a file of its own
// withdraws it with keep_on_signal.  The handler (installed at the first
// registration, for a signal whose action is still the default) removes
// them and then ends the run by the same signal, so that its status says
// so.  A signal ignored or handled by the program is left as it is.
void remove_on_signal(const std::filesystem::path& file);
void remove_folder_on_signal(const std::filesystem::path& folder);
void keep_on_signal(const std::filesystem::path& path);
// A program the run waits for (run_program, start_program_to_file: a
// decompression, a calculation whose output is read) is ended by the same
// handler (SIGTERM) before the files are removed, so that no helper is left
// running after the run that needed it; the reaper withdraws it once it has
// ended.  A program started without a wait (start_program: a plotter the
// user keeps) is not.
// hold_stop_slot takes a slot of that table before the start (-1 when the
// table is full): a stop that comes between the start and the entry of
// its pid waits for the entry (at most two seconds) instead of
// missing the program; stop_on_signal(pid, slot) fills it (a pid of 0 or
// less frees it).
// When the run is being stopped by a signal it gives stopping_slot: the
// caller starts nothing.
inline constexpr int stopping_slot = -2;
int hold_stop_slot();
void stop_on_signal(int pid, int slot = -1);
void forget_on_signal(int pid);
// Called as the run ends (brtl::stop, and the end of the process): while a
// stop signal's handler runs in another thread, waits for it to end the
// run by the signal (at most ten seconds, then ends it with 128 + the
// signal), so that the run's status is the signal's and no output is put
// in place.  Returns at once otherwise.
void hold_end_while_stopping();
// Whether a stop signal's handler has begun (in any thread).
bool stop_signal_begun();

// What an output about to be replaced is.  A symbolic link is followed:
// the file it points to is the target (the link stays a link).
//   Absent  - nothing of that name (a new file is made)
//   Regular - a regular file: written beside it and renamed over it
//   Direct  - a character device or a FIFO: written into as it stands,
//             never renamed over
//   Refused - a folder, a block device, a socket or anything else
enum class OutputKind { Absent, Regular, Direct, Refused };
OutputKind output_kind(const std::filesystem::path& target);
// The path a rename replaces for `target`: the target itself, or the file
// a symbolic link leads to (the link's folder is where the new file is made).
std::filesystem::path replacement_target(const std::filesystem::path& target);

// Puts the finished file `work` (made beside the target by unique_file_in)
// in the place of `target`: renamed over it when the target is absent or a
// regular file (a link: over the file it leads to), copied into it when it
// is a device or FIFO, refused otherwise.  A regular file that may not be
// renamed over (another user's, in a folder with the sticky bit) is written
// into when the user may write it, its old text put back when the new one
// cannot be written whole; when even that fails `work` is kept and named in
// the run's write fault ("...; its new text is kept in WORK").  `work` is
// removed in every other case but the rename.  False when the target is
// refused or anything fails, with the errno of the step that failed.
bool commit_replacement(const std::filesystem::path& work, const std::filesystem::path& target);

// Removes `path` when the name is a regular file of its own (a half-written
// output, a file of an earlier run): a link, a device, a FIFO or a folder
// given as an output's name is never removed.  True when it was removed.
bool remove_regular_file(const std::filesystem::path& path);

// What replace_file writes: the lines of a data file, judged as an
// OutputFile's are (a number that is not finite, a numeric field the
// formatter filled with asterisks), those of a listing, which keeps them,
// or bytes that are no text of lines (a picture, a copy of a file).
enum class Written { Data, Listing, Bytes };

// Writes `text` into a new file beside `target` (unique_file_in) and puts it
// in the target's place with commit_replacement, so that a failed write
// leaves the old file whole.  False, with the new file removed, when
// anything fails.  A data file's text with a line the guard of written
// values refuses is not written at all (the old file stays whole), and the
// fault is the process's write fault, with its line and item.
// The parts in `free` are free text (a title, a name, a comment from the
// user's input: brtl::units::TextPart) and are not judged.  `why` gives the
// reason of a failure for the caller's message: the system's words ("No
// space left on device", "Is a directory"), or the refusal of the text or
// of an output over an input of the run.
bool replace_file(const std::filesystem::path& target, std::string_view text, Written as = Written::Data,
                  std::span<const units::TextPart> free = {}, std::string* why = nullptr);

// Copies the file `from` onto `to` as replace_file writes: beside the
// target (the file a link leads to) and put in its place once whole, so
// that a full disk or a failed read leaves the old file as it was; a
// device or FIFO is written into as it stands; a folder or a socket is
// refused, and so is an input of the run open now (units::output_refused).
// A copy onto the file itself does nothing.  False when anything fails,
// with the reason in `why` (the system's words: "No space left on device").
bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why = nullptr);

// Whether the regular file `real` may be replaced by a rename: not another
// user's file in a folder with the sticky bit (unless the folder is the
// user's own, or the user is root).
bool renamed_over_allowed(const std::filesystem::path& real);

// Whether an output of this name can be opened now, found without opening
// it and without a fault of the run: a file that can be made beside it
// (with `append`, the file itself written, or made when absent; another
// user's file in a folder with the sticky bit, which no new file may
// replace, when the user may write it), a device or FIFO that can be
// written into.  A writer that does without a file it
// cannot write (a folder remembered in a shared install, its log) asks it
// first, so that the file passed over is no failure of the run.
bool output_can_be_opened(const std::filesystem::path& target, bool append = false);

// The whole contents of a file, read as bytes; std::nullopt when it is not a
// regular file or cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& file);

// Asks that the pages of a large block of memory not yet written (fresh
// storage of a few megabytes or more, e.g. a vector just reserved) be backed
// by large pages where the system offers them on request: filling it then
// costs a small fraction of the page faults.  Only a hint: the contents and
// the block are unchanged, and nothing is done where there are no such pages
// or the block is too small to hold one.
void advise_large_pages(void* data, std::size_t bytes);

struct RunResult {
  bool started = false;   // the program could be started
  int exit_status = -1;   // its exit status; 128 + signal number when killed
  std::string error;      // why it could not be started or waited for
  bool stopped = false;   // the caller's wait stopped it before it ended (stop_program)
};

// The program a command names, as run_program and start_program find it: a
// name with a folder through the case-insensitive file look-up, a bare name
// in the folders of PATH (the first executable of that name, else one whose
// name matches it in another case); empty when there is none.
std::filesystem::path find_program(std::string_view name);

// The words that give a console program a terminal window of its own, to
// be put before the program's argument vector: "xterm", "-e" where xterm is
// found, else the system's "x-terminal-emulator", "-e".
std::vector<std::string> terminal_prefix();

// Starts argv[0] (searched on PATH when it has no '/') with the arguments
// argv[1..], standard output written to `stdout_file` (created or
// truncated, mode 0600), standard input from /dev/null, standard error
// inherited; waits for it.  No shell is involved.
// `folder`, when not empty, is the program's working folder (a folder that
// cannot be entered: not started).
RunResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file,
                      const std::filesystem::path& folder = {});

struct StartResult {
  bool started = false;
  int pid = -1;           // process id of the started program
  std::string error;      // why it could not be started
};

// Starts argv[0] (searched on PATH when it has no '/') with the arguments
// argv[1..] and returns at once.  The program inherits the standard streams
// and the environment; `folder`, when not empty, is its working folder.  No
// shell is involved.  The layer reaps every program it started this way
// as soon as it has ended (a thread waits for each), so none is left as a
// zombie while the caller runs on.
StartResult start_program(const std::vector<std::string>& argv, const std::filesystem::path& folder = {});

// The standard error of a started program, read through a pipe while it
// runs so that the caller can show what the program said (the reason a run
// failed).  What comes is passed on at once to this process's own standard
// error, where the program's went before, and only its last `keep` bytes
// are kept (a program that writes without end fills no memory: its first
// lines go).  A thread of its own reads the pipe, so that the program never
// waits on a full pipe whatever the caller does meanwhile.  One capture
// serves one start (start_program or start_program_to_file below).
class ErrorCapture {
 public:
  explicit ErrorCapture(std::size_t keep = 16384);
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  // Once the program has ended: reads what is still in the pipe (a program
  // it started and left running, holding the pipe, is not waited for),
  // closes it and gives the text kept, from the start of a line.  Empty
  // when nothing was written or the program was not started.
  const std::string& finish();

 private:
  friend StartResult start_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                                   ErrorCapture& errors);
  friend StartResult start_program_to_file(const std::vector<std::string>& argv,
                                           const std::filesystem::path& stdout_file,
                                           const std::filesystem::path& folder, ErrorCapture& errors);
  // Starts argv with the pipe as its standard error (standard output to
  // `stdout_file` when given) and sets the thread reading it going.
  StartResult start(const std::vector<std::string>& argv, const std::filesystem::path* stdout_file,
                    const std::filesystem::path& folder, bool waited_for);
  struct Reader;
  std::size_t keep_;
  int read_end_ = -1;
  int write_end_ = -1;
  std::unique_ptr<Reader> reader_;
  std::string text_;
};

// The last line of what a program wrote (its standard error as an
// ErrorCapture kept it, its screen) that is not blank: trimmed, without the
// "=>" mark the suite's console programs begin their messages with; empty
// when there is none.  What a caller quotes as the program's reason.
std::string last_message(std::string_view text);

// As start_program, the program's standard error read by `errors` (where
// no pipe could be made it is inherited, and `errors` gives nothing).
StartResult start_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                          ErrorCapture& errors);

// As start_program, with standard output written to `stdout_file`
// (created or truncated, mode 0600) and standard input from /dev/null, as
// run_program gives them: a caller that waits for it on its own (a window
// that keeps being repainted) polls program_status.
StartResult start_program_to_file(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file,
                                  const std::filesystem::path& folder = {});

// As start_program_to_file, the program's standard error read by `errors`
// as start_program above reads it.
StartResult start_program_to_file(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file,
                                  const std::filesystem::path& folder, ErrorCapture& errors);

// Ends a program started by start_program or start_program_to_file that
// still runs: SIGTERM, then SIGKILL when it has not ended within `grace`.
// Its status (128 + the signal) is then given by program_status.  False
// when the pid is no such program or it had ended already.
bool stop_program(int pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

// The exit status (128 + signal number when killed) of a program started by
// start_program once it has ended; std::nullopt while it runs.  A pid that
// is not such a program (or was reported already) gives -1.
std::optional<int> program_status(int pid);

// Set at the start of the executable when the suite, not the user, chose how
// the threads of its parallel loops wait (start/brtl_thread_start.cpp:
// OMP_WAIT_POLICY=PASSIVE where the user set no policy).  The programs this
// layer starts get the environment without that variable, as the user had it.
extern bool wait_policy_chosen_for_user;

}  // namespace brtl::sys
