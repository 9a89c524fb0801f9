// Numbered file units.
//
// One process-wide table maps unit numbers to open files; every text or
// binary file that the library reads or writes for its callers goes through
// it.  Unit 6 is standard output, unit 5 standard input and unit 0 standard
// error; they are always connected.  Free numbers for files are handed out
// from 7 to 499 (see get_logunit of the string utilities).
//
// Return codes follow the usual I/O status convention: 0 success, -1 end of
// file, a positive value an error.
//
// File names given by callers may use Windows separators; they are mapped to
// the native form here, in one place (native_path).
#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <ios>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brtl::units {

constexpr int stderr_unit = 0;
constexpr int stdin_unit = 5;
constexpr int stdout_unit = 6;

constexpr int io_ok = 0;
constexpr int io_eof = -1;
constexpr int io_not_open = 1;      // unit not connected
constexpr int io_open_failed = 2;   // file missing, exists already, or no access
constexpr int io_error = 3;         // read or write failed, bad record
constexpr int io_bad_unit = 4;      // the unit number cannot be used for a file
constexpr int io_wrong_form = 5;    // formatted operation on an unformatted unit or vice versa
constexpr int io_not_text = 6;      // a NUL byte or a line past the unit's bound: the file is refused

enum class Status { Unknown, Old, New, Replace, Scratch };
enum class Action { ReadWrite, Read, Write };
enum class Form { Formatted, Unformatted };
// Sequential: unformatted data go in framed records; Stream: an unformatted
// file is a plain sequence of bytes (write_stream / read_stream).
enum class Access { Sequential, Stream };

struct OpenSpec {
  Status status = Status::Unknown;
  Action action = Action::ReadWrite;
  Form form = Form::Formatted;
  bool append = false;  // position at the end of an existing file
  Access access = Access::Sequential;
  // Bytes of the file's stream buffer; 0 keeps the C library's default.  A
  // long listing written line by line asks for a large one, so that it
  // reaches the system in few writes.
  std::size_t buffer = 0;
  // Every file written is a data file, one that a program reads back (CIF,
  // INS, HKL, PCR, XY, exports): a non-finite number or a numeric field of
  // asterisks written into it is recorded (see data faults below).  A
  // listing for the eye (a screen copy, a log, a .sum or .lst listing, a
  // table of results) is opened with `listing` and keeps its asterisks.
  bool listing = false;
  // The longest line read_line takes (0: max_text_line).  A reader of a
  // format with long lines (an XML pattern holding all its counts in one
  // element) asks for more.
  std::size_t max_line = 0;
  // Every file written is written beside its name and takes the old file's
  // place at close, so that a run that fails or is stopped leaves the old
  // file whole.  A listing that a user watches grow (a run's .out or .log)
  // is `watched`: written in place as the run goes.  A file appended to
  // and a device or FIFO are always written in place.
  bool watched = false;
  // A watched listing opened before the run has named all of its inputs
  // (a listing opened with the control file that names the others): an
  // existing file of its name is not cut when it is opened.  The listing
  // is written beside it until inputs_named() (then in place, what was
  // written so far kept) or its close, so that an input of the run that
  // turns out to be that file is refused whole (below).
  bool inputs_follow = false;
  // A watched listing that runs started together in one folder share (the
  // calculator's log): once written in place, every write goes to the end
  // of the file as it stands, so that a run that replaced the file meanwhile
  // leaves no hole of NUL bytes at the place the other run had reached.
  // Each line reaches the file in one write.
  bool at_end = false;
};

// The run has opened the inputs its control file names: the watched
// listings opened with `inputs_follow` are written in place from here.
void inputs_named();

// An output never replaces an input of its run.  Every output opened (a
// unit to write, an OutputFile, sys::replace_file, sys::copy_file,
// sys::commit_replacement) whose file (by device and inode, through links)
// is an input of the run (a unit opened to read, an InputFile, a text read
// with read_text_file: open now, or read and closed before) is refused
// before anything is written, and an input opened (a unit, an InputFile,
// read_text_file) whose file an output open at that moment replaces is
// refused, and that output given up (the old file stays, what was written
// into it is dropped).  The refusal is the run's fault (status 1): "The
// output file OUT would replace the input file IN".  An input closed stays
// one for the rest of a run without windows, but for a file the run wrote
// itself and one whose reader says it is none (not_an_input); at windows
// only the data the run read (the library's pattern and structure readers
// say so, data_input) and the inputs open at that moment do
// (brtl_windowed_run.h).  `replaces_input(output)` gives the text
// for an output about to be opened, `replaced_by_output(input)` for an
// input, empty when the file is none of the run's.
std::string replaces_input(std::string_view output);
std::string replaced_by_output(std::string_view input);
// True, with the refusal recorded as the run's fault, when `output` would
// replace an input of the run (the writers outside the units ask it).
bool output_refused(std::string_view output);
// The file read (or being read) is one the run keeps up to date, not an
// input it was given: settings read at the start and saved at the end of a
// run without windows, a file brought up to date in its place, a job that
// a window saves again although a data reader read it.  Its reader says
// so, and an output may then replace it once it is closed; said once, it
// holds for the rest of the run (a data reader's data_input after it
// changes nothing).
void not_an_input(std::string_view file);
// The run has written the file (made it, or put a new one in its place):
// read back later, it is none of its inputs.  sys::commit_replacement and
// the units tell it; a writer of its own that makes a file tells it too.
void note_written(std::string_view file);
// Forgets the inputs read and closed and the files written (tests; the test
// main does it after each test, each test being a run of its own).
void forget_inputs();

// The longest line of a text file the readers take unless they ask for
// more: no file of their formats comes near it, and a file that has no
// line end for longer (data followed by gigabytes of zeros) is refused
// instead of being held whole in memory.
constexpr std::size_t max_text_line = std::size_t{1} << 20;
// The bound of the XML pattern files (XRDML) that hold all counts of a
// scan in one element: 10^6 points of up to 11 characters each are 11 MB.
constexpr std::size_t max_xml_line = std::size_t{64} << 20;

// Sets the bound of read_line on a unit already open (a reader of a format
// with long lines, given a unit its caller opened).
void set_max_line(int unit, std::size_t max_line);

// Maps a caller's file name to the native form (backslashes become '/').
std::string native_path(std::string_view file);

// Opens `file` (trailing blanks ignored) on `unit`.  A unit already
// connected is closed first.  Old: the file must exist; New: it must not;
// Replace: created empty; Unknown: opened if it exists, else created;
// Scratch: a temporary file deleted on close (file name ignored).
int open(int unit, std::string_view file, const OpenSpec& spec = {});

// Closes the unit; with `remove` the file is deleted after closing.  Closing a
// unit that is not connected does nothing.  Units 0, 5 and 6 stay connected.
// io_error when the file could not be written whole or put in place, and
// when its text was refused (a line judged a data fault, an output given up
// for an input of its file): the old file, or none, stays.
int close(int unit, bool remove = false);
// Closes the unit of a file that is not to be kept (a read refused while
// its copy was being written): a file written beside its name is dropped
// and the old file, or none, stays as it was.  A file written in place
// keeps what was written.
int discard(int unit);

bool is_connected(int unit);

// Unit on which the file is open, -1 when it is not open on any unit.
int unit_of(std::string_view file);

// Whether a file (not a folder) of that name exists.
bool file_exists(std::string_view file);

// Whether the name (after its links) is a regular file: a program that
// reads back a file it wrote asks this first, since a device or a FIFO in
// its place gives other bytes (a full-disk device reads as zeros without
// end).
bool regular_file(std::string_view file);

// Inputs as the system hands them.  What a name given as an input is,
// asked without opening it (an open of a FIFO waits for a writer, a read of
// a device may never end).  Links are followed; a link that loops or leads
// nowhere is told as such.
enum class InputKind { Regular, Missing, Folder, Fifo, Device, Socket, LinkLoop, DanglingLink, NoAccess };
InputKind input_kind(std::string_view file);
// Why a name cannot be read as an input file, as a sentence that names it:
// "The file NAME is a folder, not a file", "... is a FIFO, not a file",
// "... is a device, not a file", "... is a socket, not a file", "... is a
// link that loops", "... is a link to a file that does not exist", "...
// cannot be reached (a folder on its path cannot be searched)".  Empty for
// a regular file and for a name that does not exist (the caller's own
// "does not exist").  open() refuses such a name for reading (Action::Read,
// or ReadWrite of an Old file) with io_open_failed and records nothing; a
// FIFO or a device opened to be written stays written into.
std::string input_refusal(std::string_view file);

// Faults of the files read.  A formatted unit opened on an existing file
// (not to append) and an InputFile of text judge the file's end when it
// is opened: data followed by NUL bytes (a file extended with zeros) are
// refused there, "Error reading file NAME, line N: a NUL byte (not a text
// file)" with the line where the zeros begin ("Error reading file NAME:
// NUL bytes at its end (not a text file)" when more stored zeros than a
// bound come before it), and the reads go on up to the first NUL; a
// reader that stops at its last record thus tells them too.  read_line
// (and InputFile below) refuse a text
// file at its first NUL byte (a text file never holds one: a UTF-16 file,
// a binary file, data followed by zeros), at a DOS end-of-file byte (0x1A)
// that is not the file's last byte (as the last, after the last line end
// or in place of it, it is dropped) and at a line longer than the
// bound of its reader; the call returns io_not_text and the first such
// fault of the process is kept: "Error reading file NAME, line N: a NUL
// byte (not a text file)", "Error reading file NAME, line N: a control
// byte <0x1A> (the DOS end of file) before the file's end", "Error reading
// file NAME: UTF-16 text (the
// file is read as text of single bytes)", "Error reading file NAME, line N:
// a line longer than B characters".  As a write fault does, it makes a
// status of 0 into 1 at the end of the program, with its message on
// standard error.  Empty when none.
std::string input_fault_message();
// How many times the process has refused a file so (each refusal, not only
// the first, whose message is kept): a program that must not go on from an
// input refused compares it before and after the step that reads.
std::size_t input_fault_count();
// The fault of the unit (empty when none): once refused, its read_line
// gives io_not_text until it is rewound or closed.
std::string read_fault(int unit);
// The same judgement of a text file read whole (brtl::sys::read_file):
// the message of its first NUL byte or line past the bound (0:
// max_text_line), kept as the process's input fault; empty when none.
std::string text_fault(std::string_view file, std::string_view text, std::size_t max_line = 0);
// A text file read whole for a reader that splits it itself (a CR alone
// given as a LF), judged as read_line judges it: std::nullopt when it is
// not a regular file, cannot be read or held, or is refused (a NUL byte,
// zeros at its end, a line past `max_line`, 0: max_text_line), that fault
// then kept as the process's input fault and in `fault` when given.  Zeros
// at its end are told without reading them (a file of some lines followed
// by gigabytes of zeros).
std::optional<std::string> read_text_file(const std::string& file, std::size_t max_line = 0,
                                          std::string* fault = nullptr);
// Forgets it (tests; the test main does it after each test).
void clear_input_fault();
// A binary reader's own judgement of the file it reads, in its words (a map
// followed by bytes that no group of its layout holds: data followed by
// zeros): kept as the process's input fault as the faults above are.
void note_input_fault(std::string_view message);
// A program that tells the input fault in its own words (a line on the
// screen, a message box) hands the text told here: when it holds the
// fault's message, the end of the run does not tell it again (its status
// stays 1).  Lines written on standard output and standard error through
// the units are handed here by the unit layer itself.
void note_input_fault_told(std::string_view text);

// The file name given when the unit was opened; empty when not connected.
std::string file_name(int unit);

// One record (line): it ends at a LF, a CR LF pair or a CR alone (typed: at
// the CR, without waiting), the line end removed.  io_eof at end of file.
int read_line(int unit, std::string& line);

// Sequential formatted write of one record.
int write_line(int unit, std::string_view line);

// Writes the text without ending the record (a prompt that the answer
// follows on the same line); the stream is flushed.
int write_text(int unit, std::string_view text);

// Writes several records.
int write_lines(int unit, const std::vector<std::string>& lines);

// Free text in a data file.  A title, a comment, a name or a text value
// copied from the user's input is text, not a number: a title "Fe at inf K"
// holds no number that is not finite.  A writer that copies such text into
// a line of a data file says where it lies, and that part of the line is
// not judged (below); the rest of the line is judged as every line is (its
// numbers, non-finite or of asterisks), and the fields noted for the line
// are taken by it as by any line.
// One record wholly of free text.
int write_text_line(int unit, std::string_view text);
// One record head + text + tail whose `text` is free text; the head and the
// tail (labels and numbers) are judged.
int write_line_with_text(int unit, std::string_view head, std::string_view text, std::string_view tail = {});
// Columns [from, to) of a line (0-based) that are free text.
struct TextSpan {
  std::size_t from = 0;
  std::size_t to = std::string_view::npos;
};
// One record whose columns `free` are free text (a label and a comment in
// one line); the rest is judged.
int write_line_with_texts(int unit, std::string_view line, std::span<const TextSpan> free);
// The free text of a whole text judged at once (judge_written_text,
// brtl::sys::replace_file): columns [from, to) of its line `line`
// (1-based); to = npos: up to the line's end.
struct TextPart {
  long long line = 0;
  std::size_t from = 0;
  std::size_t to = std::string_view::npos;
};
// A text made whole before it is written (a job or settings file): add()
// appends text that is judged, add_text() free text, whose columns are
// kept as the TextParts of their lines (for judge_written_text,
// sys::replace_file and OutputFile::write_marked).
class MarkedText {
 public:
  MarkedText& add(std::string_view s);
  MarkedText& add_text(std::string_view s);
  const std::string& str() const { return text_; }
  const std::vector<TextPart>& parts() const { return parts_; }

 private:
  std::string text_;
  std::vector<TextPart> parts_;
  long long line_ = 1;          // the line being made, counted from 1
  std::size_t line_start_ = 0;  // where it starts in text_
};

// Unformatted sequential record: the data framed by a 4-byte little-endian
// byte count before and after it.
int write_record(int unit, const void* data, std::size_t nbytes);
// Reads the next record; a record whose two markers disagree or that is cut
// short gives io_error, a clean end of file io_eof.  `max_bytes` bounds the
// size accepted (a larger marker is an error, nothing is allocated).
int read_record(int unit, std::vector<unsigned char>& data, std::size_t max_bytes = 1u << 30);

// Unformatted stream access: the bytes themselves, no framing.  A unit
// opened with Access::Stream takes only these (the record routines refuse
// it with io_wrong_form, and these refuse a sequential unit).
int write_stream(int unit, const void* data, std::size_t nbytes);
// Reads exactly nbytes; fewer bytes left in the file give io_eof with the
// bytes that were there in data and their number in `got` (when given).
int read_stream(int unit, void* data, std::size_t nbytes, std::size_t* got = nullptr);
// Bytes from the current position to the end of the file (-1 when the
// unit is not a connected stream unit); lets a reader check a count read
// from the file before it allocates for it.
long long stream_bytes_left(int unit);
// The position of a stream unit: the bytes before it (a writer's count of
// what it wrote); -1 when the unit is not a connected stream unit.
long long stream_position(int unit);

// One block of a binary writer that serves both access kinds: a framed
// record on a sequential unit, the bytes themselves on a stream unit.
int write_block(int unit, const void* data, std::size_t nbytes);
// The reading side of write_block: the next record (at most max_bytes) on a
// sequential unit, the next `stream_bytes` bytes on a stream unit (fewer
// bytes left give io_eof with the bytes that were there).
int read_block(int unit, std::vector<unsigned char>& data, std::size_t stream_bytes, std::size_t max_bytes);

// Back to the start of the file; a write after a rewind replaces the file's
// content from that point on.
int rewind(int unit);

// Moves back one record on a formatted unit (the record just read is read again).
int backspace(int unit);

void flush(int unit);
void flush_all();

// Closes every unit except 0, 5 and 6 (for tests and program end).
void close_all();

// Closes every unit except 0, 5 and 6 at the end of a program that ends
// with `status`: each data file written beside its name takes its place;
// when the status is not 0, a file the run made and left empty is removed
// (a fatal condition leaves no empty outputs behind) and a data file still
// open is not put in place (the old file, or none, stays whole; listings
// keep what was written, an empty one the old file).  Called by the process-end check; brtl::stop
// and a return from main get it, and the OutputFiles still open are
// closed the same way.
void close_at_end(int status);

// Flags a connected unit as a listing (OpenSpec::listing) after it was
// opened; mark_data_file(unit) makes it a data file again.
// mark_watched_file(unit) makes it a listing written in place
// (OpenSpec::watched) when nothing was written into it yet.
void mark_listing_file(int unit, bool listing = true);
void mark_data_file(int unit, bool data = true);
void mark_watched_file(int unit);

// Faults of the files written.  Every write, flush and close of a file unit
// (not 0, 5, 6) checks its stream: a full disk or a file-size limit makes
// the call return io_error and is recorded.  An output that cannot be
// opened (a file to be written that cannot be made, a folder of that name,
// a folder without write access) is recorded the same way ("Error opening
// file NAME for writing"); a New file that exists already or an Old one
// that is missing is the caller's test and records nothing.  A line
// written into a data unit (any unit but a listing) that holds a number that is not finite ("NaN", "Infinity", "inf",
// "nan" as the formatter or printf spell them) or a numeric field that the
// formatter filled with asterisks is recorded too, with its line (the
// records written on that unit since it was opened) and item (the
// blank-separated word of the line).  The first fault of the process is
// kept.  At the end of the program, through brtl::stop or a return from
// main or std::exit, end_status reports it once on standard error and a
// status of 0 becomes 1; programs get this without a call of their own.
struct WriteFault {
  std::string file;
  long long line = 0;  // 0 for a failed write
  int item = 0;
  std::string field;   // the text written (a data fault)
  bool open = false;   // the file could not be opened for writing
  std::string why{};   // the whole message of a refused output (it would replace an input of the run)
  int err = 0;         // the system's error of a failed write, when it told one (ENOSPC: a full disk)
  std::string reason{};  // the reason of a failed write in words, where the writer held them and no error number
};
// The first fault recorded, if any.
std::optional<WriteFault> write_fault();
// "Error writing file NAME" for a failed write, "Error opening file NAME for
// writing" for a failed open; for a data fault "Error
// writing file NAME, line N, item K: a number that is not finite (NaN)" or
// "...: a number too wide for its field (*****)".  Empty when none.
std::string write_fault_message();
// The same message with the system's reason of a failed write ("Error
// writing file NAME: No space left on device"), for a program that tells
// the fault in its own words and ends on it: it is then not told again at
// the end.  Empty when none.
std::string write_fault_told();
// For writers outside the unit table (a std::ofstream, a copy, a file
// replaced through brtl::sys): records that the file could not be written
// (the first fault is kept), with the reason the failed call gave: `err`,
// the error number it set (errno: ENOSPC on a full disk), or `reason`, the
// words the caller holds ("No space left on device", a refusal of the
// file).  The end of the run and write_fault_told tell it after the file's
// name.  An `err` of 0 or an empty `reason` records the fault without one:
// only where the failed call set none (a writer's own stream may leave no
// error number of its write).
void note_write_failure(std::string_view file, int err);
void note_write_failure(std::string_view file, std::string_view reason);
// The same for an output that could not be opened, with the system's
// reason (errno, or `err`) in the message: "Error opening file NAME for
// writing: Permission denied".
void note_open_failure(std::string_view file);
void note_open_failure(std::string_view file, int err);
// A file whose new text could be written neither into it nor its old text
// back (sys::commit_replacement): the run's fault names the work file that
// keeps the new text.
void note_kept_text(std::string_view file, std::string_view work, int err);
// The output that could not be opened last (a unit, an OutputFile), named
// with the system's reason: "Error opening file NAME for writing:
// Permission denied" (the refusal of an output over an input of the run
// as it is told); empty when none.  A program whose own line says only
// that a file could not be made adds this one.
std::string last_open_failure();
// Forgets the fault and its report (tests; the test main does it after each test).
void clear_write_fault();
// The status a program ends with: `status` itself without a fault, or when
// it is already non-zero; 1 for a status of 0 with a fault.  The first call
// that finds a fault writes its message on standard error, a failed write
// with the system's reason as write_fault_told gives it; a fault the
// program told through write_fault_told is not told again.
int end_status(int status);

// Judges a whole text about to be written into `file` line by line, as the
// lines of an OutputFile of that name are judged (a listing's lines only
// take the fields noted for them): false when a line holds a data fault,
// the first of which is recorded as the process's write fault with its
// line and item.  brtl::sys::replace_file writes nothing then.  The parts
// in `free` are free text (above) and are not judged.
bool judge_written_text(const std::string& file, std::string_view text, bool listing = false,
                        std::span<const TextPart> free = {});

// A checked output stream for a writer outside the unit table, in place of
// a std::ofstream:
//     brtl::units::OutputFile out(name);
//     if (!out) ...;            // could not be opened (recorded)
//     out << ... << '\n';
//     out.close();              // false when anything failed (recorded)
// A failed open, write, flush or close is recorded as the process's write
// fault with the file's name (so the program ends with status 1), and a
// text file is judged line by line as a data file (a non-finite number, a
// numeric field the formatter filled with asterisks) unless it is made a
// listing.  Binary files (std::ios::binary) are not judged.  The
// destructor closes a file still open.  Names are used as given.
class OutputFile : public std::ostream {
 public:
  OutputFile();
  explicit OutputFile(const std::string& file, std::ios::openmode mode = std::ios::out | std::ios::trunc);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens (closing a file already open first); false when it cannot be
  // opened, which is recorded.  std::ios::app appends.
  bool open(const std::string& file, std::ios::openmode mode = std::ios::out | std::ios::trunc);
  bool is_open() const;
  // Flushes and closes; false when a write, the flush or the close failed,
  // and when the text was refused (a line judged a data fault, the output
  // given up for an input of its file): the stream is then bad as well.
  bool close();
  // Closes a data file without putting it in its place (the old file, or
  // none, stays whole), for a writer that gives up before its text is
  // whole (no memory for its next line); the stream is then bad.  Nothing
  // is recorded but a failed flush or close: the writer records its reason.
  void discard();
  // A listing keeps its asterisks and non-finite numbers.
  void mark_listing(bool listing = true);
  // Writes free text (a title, a name, a comment from the user's input)
  // into the line: it is not judged, the rest of the line is.  The
  // manipulator free_text (below) does the same for a writer that is
  // handed a std::ostream.
  OutputFile& text(std::string_view s);
  // Writes a text whose parts `free` (lines counted from 1 in `text`) are
  // free text; the rest is written and judged as by <<.
  OutputFile& write_marked(std::string_view text, std::span<const TextPart> free);
  OutputFile& write_marked(const MarkedText& t) { return write_marked(t.str(), t.parts()); }
  const std::string& name() const;

  class Buffer;

 private:
  std::unique_ptr<Buffer> buf_;
};

// out << free_text(title): free text written into an OutputFile as
// OutputFile::text writes it; into any other stream, the text as it is.
struct FreeText {
  std::string_view text;
};
inline FreeText free_text(std::string_view text) { return FreeText{text}; }
std::ostream& operator<<(std::ostream& os, FreeText t);

// A checked input stream in place of a std::ifstream, for the readers that
// do not use the units:
//     brtl::units::InputFile in(name);
//     if (!in) ...;             // missing, unreadable, or refused:
//                               // in.refusal() says why (input_refusal)
//     while (std::getline(in, line)) ...
// A name that is not a regular file (a folder, a FIFO, a device, a link
// that loops or dangles) is not opened.  The stream ends at the first NUL
// byte and at a line longer than `max_line` (0: max_text_line); that is
// the process's input fault (above, with the line), and fault() tells it,
// so a std::getline never holds more than the bound; a CR alone is given
// as a LF (a line end).  Seeks and tellg work as on a file.
class InputFile : public std::istream {
 public:
  // As `max_line`: a binary file (a detector frame), of which only the
  // name is checked (a regular file); its bytes are given as they are.
  static constexpr std::size_t binary = static_cast<std::size_t>(-1);

  InputFile();
  explicit InputFile(const std::string& file, std::ios::openmode mode = std::ios::in, std::size_t max_line = 0);
  explicit InputFile(const std::filesystem::path& file, std::ios::openmode mode = std::ios::in,
                     std::size_t max_line = 0);
  explicit InputFile(const char* file, std::ios::openmode mode = std::ios::in, std::size_t max_line = 0);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // std::ios::ate starts at the end; the other modes change nothing.
  bool open(const std::string& file, std::ios::openmode mode = std::ios::in, std::size_t max_line = 0);
  bool open(const std::filesystem::path& file, std::ios::openmode mode = std::ios::in, std::size_t max_line = 0);
  bool open(const char* file, std::ios::openmode mode = std::ios::in, std::size_t max_line = 0);
  bool is_open() const;
  void close();
  // Changes the bound of the lines still to be read.
  void set_max_line(std::size_t max_line);
  // Why the name was not opened (input_refusal); empty for a missing or an
  // unreadable file and when it was opened.
  const std::string& refusal() const;
  // The stream was cut at a NUL byte or a long line (its message).
  const std::string& fault() const;
  const std::string& name() const;

  class Buffer;

 private:
  std::unique_ptr<Buffer> buf_;
};

namespace detail {
// Called by the formatter when it writes a numeric field of asterisks (of
// `width` characters) or a non-finite number (width 0); the next line
// written into a data unit or file on this thread is searched for it.
void note_bad_field(int width = 0);
// The formatter ties the fields noted since `bad_field_mark()` was `from`
// to the record they were made for: they are judged when a line holding
// that record is written, however many lines are formatted or written
// before it (a writer that formats a file's lines first).
int bad_field_mark();
void hold_bad_fields(std::string_view record, int from);
}  // namespace detail

}  // namespace brtl::units
