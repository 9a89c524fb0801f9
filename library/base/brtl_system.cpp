#include "brtl_system.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ctime>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "brtl_env.h"
#include "brtl_text.h"
#include "brtl_units.h"

extern char** environ;

namespace brtl::sys {

// Constant-initialised, so that the start code may set it before the other
// initialisation of the executable runs.
bool wait_policy_chosen_for_user = false;

std::vector<std::string> command_words(std::string_view command) {
  std::vector<std::string> words;
  std::string cur;
  bool in_word = false, quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) words.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(cur);
  return words;
}

std::string shell_quoted(std::string_view word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string suite_program_name(std::string_view word) {
  // The indexing programs whose Windows names carry a leading "w".
  static const char* const windowed_names[] = {"pelkin06", "marlow90"};
  std::string w(brtl::trim(word));
  std::string folder;
  if (const auto p = w.find_last_of("/\\"); p != std::string::npos) {
    folder = w.substr(0, p + 1);
    w = w.substr(p + 1);
  }
  w = brtl::lower(w);
  if (w.size() > 4 && w.compare(w.size() - 4, 4, ".exe") == 0) w.resize(w.size() - 4);
  if (!w.empty() && w[0] == 'w')
    for (const char* n : windowed_names)
      if (w.compare(1, std::string::npos, n) == 0) w.erase(0, 1);
  return folder + w;
}


namespace {

std::mutex g_mutex;
std::optional<int> g_year;
std::filesystem::path g_private_dir;

void remove_private_dir() {
  std::error_code ec;
  if (!g_private_dir.empty()) std::filesystem::remove_all(g_private_dir, ec);
}

}  // namespace

std::filesystem::path to_path(std::string_view name) { return std::filesystem::path(units::native_path(name)); }

std::string with_separator(std::string_view folder) {
  std::string s(trim_right(folder));
  if (!s.empty() && s.back() != path_separator && s.back() != '\\') s += path_separator;
  return s;
}

std::size_t name_part_start(std::string_view name) {
  const std::size_t sep = name.find_last_of("/\\");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

std::size_t extension_point(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot >= name_part_start(name) ? dot : std::string_view::npos;
}

std::string name_stem(std::string_view name) {
  const std::string_view t = trim_right(name);
  return std::string(t.substr(0, extension_point(t)));
}

std::string with_extension(std::string_view name, std::string_view ext) {
  const std::string_view t = trim_right(name);
  return std::string(t.substr(0, extension_point(t))) + "." + std::string(ext);
}

namespace {

bool exists_quiet(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

// The entry of `folder` whose name equals `want` ignoring case; empty when none.
std::string match_in_folder(const std::filesystem::path& folder, const std::string& want) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
  if (ec) return {};
  std::vector<std::string> hits;
  const std::string w = upper(want);
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string n = it->path().filename().string();
    if (upper(n) == w) hits.push_back(n);
  }
  if (hits.empty()) return {};
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

bool regular_quiet(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::string job_file_named(std::string_view name, std::string_view ext) {
  if (name.empty() || ext.empty()) return {};
  const std::string added = std::string(name) + "." + std::string(ext);
  if (regular_quiet(to_path(added))) return added;
  // The same name with its added extension in another case, in the folder
  // the name leads to.
  const std::size_t part = name_part_start(added);
  const std::string folder = added.substr(0, part), own = added.substr(part);
  const std::size_t stem = own.size() - ext.size();
  std::vector<std::string> hits;
  std::error_code ec;
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : to_path(folder);
  for (std::filesystem::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.size() == own.size() && n.compare(0, stem, own, 0, stem) == 0 && lower(n.substr(stem)) == lower(own.substr(stem)) &&
        regular_quiet(it->path()))
      hits.push_back(n);
  }
  if (!hits.empty()) {
    std::sort(hits.begin(), hits.end());
    return folder + hits.front();
  }
  const std::size_t point = extension_point(name);
  if (point != std::string_view::npos && lower(name.substr(point + 1)) == lower(ext) && regular_quiet(to_path(name)))
    return std::string(name);
  return {};
}

std::string resolve_file_name(std::string_view name) {
  std::string native = units::native_path(trim_right(name));
  if (native.empty()) return native;
  std::filesystem::path p(native);
  if (exists_quiet(p)) return native;
  // Walk the levels: keep each that exists as written, else take the entry
  // of the folder above that matches it ignoring case.
  std::filesystem::path built;
  bool first = true;
  for (const std::filesystem::path& part : p) {
    std::string s = part.string();
    std::filesystem::path next = first ? part : built / part;
    if (first && p.has_root_directory() && s == p.root_directory().string()) {
      built = next;
      first = false;
      continue;
    }
    first = false;
    if (s == "." || s == ".." || s.empty() || exists_quiet(next)) {
      built = next;
      continue;
    }
    std::string hit = match_in_folder(built, s);
    if (hit.empty()) return native;
    built = built.empty() ? std::filesystem::path(hit) : built / hit;
  }
  return built.string();
}




int current_year() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_year) return *g_year;
  }
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

void set_clock_year(std::optional<int> year) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_year = year;
}

namespace {

// Why the private folder could not be made: each folder tried and the
// system's reason there.
std::string g_temp_refusal;

void (*g_private_dir_made)(const std::filesystem::path&) = nullptr;

// Six letters or digits, drawn anew for each name tried.
std::string random_suffix() {
  static std::mutex lock;
  static std::mt19937_64 draw{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, 'x');
  std::lock_guard<std::mutex> hold(lock);
  for (char& c : suffix) c = letters[draw() % (sizeof letters - 1)];
  return suffix;
}

// The private folder made in `base` (mode 0700); empty with errno in `err`
// when it cannot be.  Known to the stop signals' handler (installed by the
// entry) before it exists, so that no stop, whichever thread of the run
// takes the signal, finds the folder made and not known.  One made as a
// stop began, whose entry the handler may have passed, is removed here, and
// the run ends by the stop.
std::filesystem::path make_private_dir_in(const std::filesystem::path& base, int& err) {
  err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("brtl-" + random_suffix());
    remove_folder_on_signal(candidate);
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      if (g_private_dir_made) g_private_dir_made(candidate);
      if (stop_signal_begun()) {
        ::rmdir(candidate.c_str());
        hold_end_while_stopping();
      }
      return candidate;
    }
    err = errno;
    keep_on_signal(candidate);
    if (err != EEXIST) break;
  }
  return {};
}

}  // namespace

void set_private_dir_made_hook(void (*hook)(const std::filesystem::path&)) { g_private_dir_made = hook; }

std::filesystem::path private_temp_dir() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::error_code ec;
  if (!g_private_dir.empty() && std::filesystem::is_directory(g_private_dir, ec)) return g_private_dir;
  // The folder TMPDIR names, where it is one; else, and where it refuses
  // the folder (a read-only file system, no permission), the system's.
  std::vector<std::filesystem::path> bases;
  const std::filesystem::path named = std::filesystem::temp_directory_path(ec);
  if (!ec) bases.push_back(named);
  if (bases.empty() || bases.front() != "/tmp") bases.emplace_back("/tmp");
  std::filesystem::path made;
  std::string refusal;
  for (const std::filesystem::path& base : bases) {
    int err = 0;
    made = make_private_dir_in(base, err);
    if (!made.empty()) break;
    refusal += (refusal.empty() ? "" : ", nor in ") + base.string() + " (" +
               (err != 0 ? std::generic_category().message(err) : std::string("not made")) + ")";
  }
  if (made.empty()) {
    g_temp_refusal = "No temporary folder can be made in " + refusal;
    return {};
  }
  g_temp_refusal.clear();
  bool first = g_private_dir.empty();
  g_private_dir = made;
  if (first) std::atexit(remove_private_dir);
  return g_private_dir;
}

std::string temp_dir_refusal() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_temp_refusal;
}

namespace {

std::string clean_stem(std::string_view stem) {
  std::string clean;
  for (char c : stem) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    clean += ok ? c : '_';
  }
  if (clean.empty()) clean = "tmp";
  return clean;
}

}  // namespace

std::filesystem::path unique_temp_file(std::string_view stem) {
  std::filesystem::path dir = private_temp_dir();
  if (dir.empty()) return {};
  // Private: made by mkstemp with mode 0600.
  std::string templ = (dir / (clean_stem(stem) + "-XXXXXX")).string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return {};
  ::close(fd);
  return std::filesystem::path(buf.data());
}

bool is_private_temp_file(const std::filesystem::path& file) {
  std::filesystem::path dir;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    dir = g_private_dir;
  }
  if (dir.empty() || file.empty()) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(dir, ec);
  if (ec) return false;
  const std::filesystem::path at = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  return !ec && at.parent_path() == folder;
}

std::filesystem::path unique_file_in(const std::filesystem::path& dir, std::string_view stem) {
  // The file takes the place of a user's file: it is made with the mode an
  // ordinary new file gets (0666 less the umask), not mkstemp's 0600.
  const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
  const std::string clean = clean_stem(stem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = folder / (clean + "-" + random_suffix());
    // Known to the signal handler before it exists, so that no signal
    // finds it made and not known.
    remove_on_signal(candidate);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    const int why = errno;
    keep_on_signal(candidate);
    if (why != EEXIST) return {};
  }
  return {};
}

namespace {

int decoded_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool executable_file(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// The program a word names: a word with a folder is found whatever the
// case of its levels; a bare word is the first executable of that name on
// the search path, else the first executable of the search path whose
// name matches it case-insensitively (program words of settings files
// may arrive upper-cased).  The search path is the one `env` gives.
std::string program_to_start(const std::string& word) {
  if (word.find('/') != std::string::npos || word.find('\\') != std::string::npos) return resolve_file_name(word);
  const std::string path = brtl::env::get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::vector<std::filesystem::path> dirs;
  for (std::size_t b = 0; b <= path.size();) {
    const std::size_t e = std::min(path.find(':', b), path.size());
    dirs.emplace_back(e > b ? path.substr(b, e - b) : std::string("."));
    b = e + 1;
  }
  for (const auto& d : dirs)
    if (executable_file(d / word)) return (d / word).string();
  const std::string lower = brtl::lower(word);
  for (const auto& d : dirs) {
    std::error_code ec;
    std::error_code walk;
    for (std::filesystem::directory_iterator at_(d, walk), end_; !walk && at_ != end_;
         at_.increment(walk)) {
      const auto& entry = *at_;
      const std::string name = entry.path().filename().string();
      if (name.size() == word.size() && brtl::lower(name) == lower && executable_file(entry.path()))
        return entry.path().string();
    }
  }
  return word;
}

// The environment a started program gets: the process's, less the variable
// the suite set for itself before it started (wait_policy_chosen_for_user).
std::vector<char*> child_environment() {
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (!wait_policy_chosen_for_user || std::strncmp(*e, "OMP_WAIT_POLICY=", 16) != 0) env.push_back(*e);
  env.push_back(nullptr);
  return env;
}

// Starts argv with posix_spawnp: standard output to `stdout_file` and input
// from /dev/null when `stdout_file` is given (else both inherited), standard
// error to `stderr_fd` when it is one (else inherited), in `folder` when
// given.  Gives the pid or an error text.
pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path* stdout_file,
            const std::filesystem::path& folder, std::string& error, const sigset_t* child_mask = nullptr,
            int stderr_fd = -1) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program given";
    return -1;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string out = stdout_file ? stdout_file->string() : std::string();
  const std::string dir = folder.string();
  if (stdout_file) {
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (stderr_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stderr_fd, STDERR_FILENO);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid = 0;
  const std::string program = program_to_start(argv[0]);
  std::vector<char*> env = child_environment();
  // The child starts with the signal mask the caller had before it held
  // the stop signals back (below).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (child_mask) {
    posix_spawnattr_setsigmask(&attr, child_mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  }
  int rc = posix_spawnp(&pid, program.c_str(), &fa, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    if (!dir.empty()) error += " (in " + dir + ")";
    return -1;
  }
  return pid;
}

// Programs started without waiting, with their exit status once a waiting
// thread of their own has reaped them (so that none stays a zombie while
// the program that started it runs on).  Never destroyed: a waiting thread
// may end during the program's exit.
std::mutex& started_mutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<pid_t, std::optional<int>>& started() {
  static auto* m = new std::map<pid_t, std::optional<int>>;
  return *m;
}

// A program the run waits for is started with the stop signals held back
// in this thread, from the hold of its slot in the handler's table to the
// entry of its pid: a handler run in this thread then would wait for an
// entry this thread cannot make.  A stop that comes meanwhile is handled
// in another thread (which waits for the entry) or once they are let
// through.  `before` is the mask given back, and the child's.
struct StopsHeld {
  sigset_t before;
  StopsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
  }
  ~StopsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;
};

void reap_when_ended(pid_t pid) {
  std::thread([pid] {
    int st = 0;
    pid_t w;
    do {
      w = waitpid(pid, &st, 0);
    } while (w < 0 && errno == EINTR);
    forget_on_signal(pid);
    std::lock_guard lock(started_mutex());
    started()[pid] = w == pid ? decoded_status(st) : -1;
  }).detach();
}

}  // namespace

RunResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file,
                      const std::filesystem::path& folder) {
  RunResult r;
  pid_t pid = -1;
  {
    // The handler's slot is taken before the start, so that a stop that
    // comes while the pid is entered waits for it.
    const StopsHeld held;
    const int slot = hold_stop_slot();
    if (slot == stopping_slot) {
      r.error = "the run is being stopped";
      return r;
    }
    pid = spawn(argv, &stdout_file, folder, r.error, &held.before);
    stop_on_signal(pid, slot);
  }
  if (pid < 0) return r;
  r.started = true;
  int status = 0;
  pid_t w;
  do {
    w = waitpid(pid, &status, 0);
  } while (w < 0 && errno == EINTR);
  forget_on_signal(pid);
  if (w < 0) {
    r.error = "cannot wait for " + argv[0] + ": " + std::strerror(errno);
    return r;
  }
  r.exit_status = decoded_status(status);
  // glibc's posix_spawnp reports a program that cannot be executed as exit status 127
  return r;
}

namespace {

StartResult start_watched(const std::vector<std::string>& argv, const std::filesystem::path* stdout_file,
                          const std::filesystem::path& folder, bool waited_for = false, int stderr_fd = -1) {
  StartResult r;
  std::lock_guard lock(started_mutex());
  auto& g_started = started();
  // Statuses nobody asked for are not kept for ever.
  for (auto it = g_started.begin(); it != g_started.end();)
    it = (it->second && g_started.size() > 256) ? g_started.erase(it) : std::next(it);
  std::optional<StopsHeld> held;
  if (waited_for) held.emplace();
  const int slot = waited_for ? hold_stop_slot() : -1;
  if (slot == stopping_slot) {
    r.error = "the run is being stopped";
    return r;
  }
  const pid_t pid = spawn(argv, stdout_file, folder, r.error, held ? &held->before : nullptr, stderr_fd);
  if (waited_for) stop_on_signal(pid, slot);
  held.reset();
  if (pid < 0) return r;
  r.started = true;
  r.pid = pid;
  g_started[pid] = std::nullopt;
  reap_when_ended(pid);
  return r;
}

// True while `pid` is a program started here that has not been reaped.
bool still_running(int pid) {
  std::lock_guard lock(started_mutex());
  auto it = started().find(pid);
  return it != started().end() && !it->second;
}

}  // namespace

StartResult start_program(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  return start_watched(argv, nullptr, folder);
}

StartResult start_program_to_file(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file,
                                  const std::filesystem::path& folder) {
  return start_watched(argv, &stdout_file, folder, true);
}

// The thread that empties the pipe, and what it has kept.
struct ErrorCapture::Reader {
  std::thread thread;
  std::atomic<bool> ended{false};  // the program has ended: read what is left, then stop
  std::string text;                // taken once the thread has ended
  bool cut = false;                // its start was given up
};

ErrorCapture::ErrorCapture(std::size_t keep) : keep_(std::max<std::size_t>(keep, 1)) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) == 0) {
    read_end_ = fds[0];
    write_end_ = fds[1];
  }
}

ErrorCapture::~ErrorCapture() { finish(); }

const std::string& ErrorCapture::finish() {
  if (write_end_ >= 0) ::close(write_end_);
  write_end_ = -1;
  if (reader_) {
    reader_->ended = true;
    reader_->thread.join();
    text_ = std::move(reader_->text);
    bool cut = reader_->cut;
    reader_.reset();
    if (text_.size() > keep_) {
      text_.erase(0, text_.size() - keep_);
      cut = true;
    }
    // The first line kept is a whole one.
    const std::size_t nl = cut ? text_.find('\n') : std::string::npos;
    if (nl != std::string::npos && nl + 1 < text_.size()) text_.erase(0, nl + 1);
  }
  if (read_end_ >= 0) ::close(read_end_);
  read_end_ = -1;
  return text_;
}

std::string last_message(std::string_view text) {
  auto trimmed = [](std::string_view t) {
    const std::size_t b = t.find_first_not_of(" \t\r");
    return b == std::string_view::npos ? std::string_view() : t.substr(b, t.find_last_not_of(" \t\r") - b + 1);
  };
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t begin = text.rfind('\n', end - 1);
    const std::size_t from = begin == std::string_view::npos ? 0 : begin + 1;
    std::string_view line = trimmed(text.substr(from, end - from));
    if (line.starts_with("=>")) line = trimmed(line.substr(2));
    if (!line.empty()) return std::string(line);
    end = begin == std::string_view::npos ? 0 : begin;
  }
  return {};
}

StartResult start_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                          ErrorCapture& errors) {
  return errors.start(argv, nullptr, folder, false);
}

StartResult start_program_to_file(const std::vector<std::string>& argv, const std::filesystem::path& stdout_file,
                                  const std::filesystem::path& folder, ErrorCapture& errors) {
  return errors.start(argv, &stdout_file, folder, true);
}

StartResult ErrorCapture::start(const std::vector<std::string>& argv, const std::filesystem::path* stdout_file,
                                const std::filesystem::path& folder, bool waited_for) {
  if (write_end_ < 0 || reader_) return start_watched(argv, stdout_file, folder, waited_for);
  StartResult r = start_watched(argv, stdout_file, folder, waited_for, write_end_);
  // The program holds its own copy: the pipe ends when it (and whatever it
  // started) has closed it.
  ::close(write_end_);
  write_end_ = -1;
  if (!r.started) return r;
  reader_ = std::make_unique<Reader>();
  Reader* reader = reader_.get();
  const int fd = read_end_;
  const std::size_t keep = keep_;
  reader->thread = std::thread([reader, fd, keep] {
    // No signal is taken in this thread: a standard error of ours that
    // nobody reads any more fails the write here (EPIPE) instead of ending
    // the run, and the stop signals go to the caller's threads.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    char buffer[4096];
    // Once the program has ended only what is in the pipe now is read (at
    // most a megabyte more: a program it left running may write on).
    std::size_t after_end = 0;
    for (;;) {
      const bool ended = reader->ended;
      if (ended && after_end > (1u << 20)) break;
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, ended ? 0 : 20);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) break;
      if (ready == 0) {
        if (ended) break;
        continue;
      }
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      if (ended) after_end += static_cast<std::size_t>(n);
      for (ssize_t done = 0; done < n;) {
        const ssize_t m = ::write(STDERR_FILENO, buffer + done, static_cast<std::size_t>(n - done));
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) break;
        done += m;
      }
      reader->text.append(buffer, static_cast<std::size_t>(n));
      if (reader->text.size() > 2 * keep) {
        reader->text.erase(0, reader->text.size() - keep);
        reader->cut = true;
      }
    }
  });
  return r;
}

bool stop_program(int pid, std::chrono::milliseconds grace) {
  // Only a program of ours that runs: its reaper has not taken the pid, so
  // it names no other process.
  if (pid <= 0 || !still_running(pid)) return false;
  ::kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + grace;
  while (still_running(pid) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (still_running(pid)) ::kill(pid, SIGKILL);
  return true;
}

std::optional<int> program_status(int pid) {
  std::lock_guard lock(started_mutex());
  auto& g_started = started();
  auto it = g_started.find(pid);
  if (it == g_started.end()) return -1;
  if (!it->second) return std::nullopt;
  const int status = *it->second;
  g_started.erase(it);
  return status;
}

OutputKind output_kind(const std::filesystem::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    // A dangling link, or nothing: a new file is made in its place.
    return errno == ENOENT ? OutputKind::Absent : OutputKind::Refused;
  }
  if (S_ISREG(st.st_mode)) return OutputKind::Regular;
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return OutputKind::Direct;
  return OutputKind::Refused;
}

std::filesystem::path replacement_target(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = target;
  // A chain of links is followed to the file it leads to (at most 40 steps,
  // as the system does).
  for (int step = 0; step < 40 && fs::is_symlink(p, ec); ++step) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

namespace {

// Writes `text` into `target` as it stands (a device or FIFO written in
// place, never truncated or renamed over; a regular file with `from_start`
// cut to nothing first); false when a write fails, with its errno.
bool write_into(const std::filesystem::path& target, std::string_view text, bool from_start = false) {
  const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (from_start ? O_TRUNC : 0));
  if (out < 0) return false;
  bool ok = true;
  int err = 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t m = ::write(out, text.data() + done, text.size() - done);
    if (m < 0 && errno == EINTR) continue;
    ok = m > 0;
    if (ok) done += static_cast<std::size_t>(m);
    else err = m < 0 ? errno : ENOSPC;
  }
  if (::close(out) != 0 && ok) ok = false, err = errno;
  if (!ok) errno = err != 0 ? err : EIO;
  return ok;
}

// What the last put_in_place of this thread kept: the work file that holds
// a new text neither it nor the old text could be written into the target.
thread_local std::filesystem::path kept_work;

// The finished work file's text written into the regular file `real`, which
// a rename may not replace (a folder with the sticky bit, the file another
// user's) but the user may write.  The old text is kept and written back
// when the new one cannot be written whole; when even that fails the work
// file is kept (kept_work), so that neither text is lost.  False with the
// errno of the write that failed (the file's own refusal: "Permission
// denied").
bool write_over(const std::filesystem::path& work, const std::filesystem::path& real) {
  std::error_code ec;
  const std::optional<std::string> text = read_file(work);
  if (!text) return false;
  const std::optional<std::string> old = read_file(real);
  if (!old) {
    // Not readable: the old text could not be put back after a failure.
    const int err = ::access(real.c_str(), R_OK) != 0 ? errno : EIO;
    errno = err;
    return false;
  }
  if (::access(real.c_str(), W_OK) != 0) return false;
  if (write_into(real, *text, true)) {
    std::filesystem::remove(work, ec);
    return true;
  }
  const int err = errno;
  if (write_into(real, *old, true)) std::filesystem::remove(work, ec);
  else kept_work = work;
  errno = err;
  return false;
}

}  // namespace

namespace {

bool write_replacement(const std::filesystem::path& target, std::string_view text);

bool put_in_place(const std::filesystem::path& work, const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool ok = false;
  switch (output_kind(target)) {
    case OutputKind::Absent:
    case OutputKind::Regular: {
      const fs::path real = replacement_target(target);
      fs::rename(work, real, ec);
      if (!ec) return true;
      // Another user's file in a folder with the sticky bit: written into
      // where the user may write it (the folder keeps its owner).
      if ((ec == std::errc::operation_not_permitted || ec == std::errc::permission_denied) &&
          output_kind(real) == OutputKind::Regular) {
        if (write_over(work, real)) return true;
        if (kept_work.empty()) {
          const int err = errno;
          fs::remove(work, ec);
          errno = err;
        }
        return false;
      }
      // A link to a file on another file system: the new file is made
      // beside the file it leads to.
      if (ec == std::errc::cross_device_link) {
        const std::optional<std::string> text = read_file(work);
        fs::remove(work, ec);
        return text && write_replacement(real, *text);
      }
      break;
    }
    case OutputKind::Direct:
      if (const std::optional<std::string> text = read_file(work)) ok = write_into(target, *text);
      break;
    case OutputKind::Refused:
      break;
  }
  fs::remove(work, ec);
  return ok;
}

}  // namespace

bool commit_replacement(const std::filesystem::path& work, const std::filesystem::path& target) {
  if (units::output_refused(target.string())) {
    remove_regular_file(work);
    return false;
  }
  kept_work.clear();
  const bool ok = put_in_place(work, target);
  // Renamed into place, removed or kept with a text that could not be
  // written: a signal has nothing left to remove.
  const int err = errno;
  keep_on_signal(work);
  if (!kept_work.empty()) units::note_kept_text(target.string(), kept_work.string(), err);
  errno = err;
  if (ok) units::note_written(target.string());
  return ok;
}

bool remove_regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  const bool removed = std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
                       std::filesystem::remove(path, ec);
  keep_on_signal(path);
  return removed;
}

namespace {

// replace_file's writing, of a text judged before.
bool write_replacement(const std::filesystem::path& target, std::string_view text) {
  namespace fs = std::filesystem;
  switch (output_kind(target)) {
    case OutputKind::Refused: return false;
    case OutputKind::Direct: return write_into(target, text);
    default: break;
  }
  const fs::path real = replacement_target(target);
  const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
  const fs::path work = unique_file_in(folder, real.filename().string());
  if (work.empty()) return false;
  bool ok = false;
  {
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    out.close();  // a close that fails (the data not on the disk) is a failed write
    ok = !out.fail();
  }
  if (!ok) {
    remove_regular_file(work);
    return false;
  }
  return commit_replacement(work, target);
}

}  // namespace

bool replace_file(const std::filesystem::path& target, std::string_view text, Written as,
                  std::span<const units::TextPart> free, std::string* why) {
  const auto say = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (why) why->clear();
  // The whole text is judged before the first byte is written.
  if (units::output_refused(target.string())) return say(units::replaces_input(target.string()));
  if (as != Written::Bytes && !units::judge_written_text(target.string(), text, as == Written::Listing, free))
    return say(units::write_fault_message());
  if (output_kind(target) == OutputKind::Refused) {
    // What stands there, or why the name cannot be looked up ("Not a
    // directory" for a name under a file).
    struct stat st {};
    const int err = ::stat(target.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return say(std::strerror(err));
  }
  // The call that failed left its reason (nothing after it in the write
  // makes a call that fails).
  errno = 0;
  if (write_replacement(target, text)) return true;
  const std::string reason = std::strerror(errno != 0 ? errno : EIO);
  if (!kept_work.empty()) return say(reason + "; its new text is kept in " + kept_work.string());
  return say(reason);
}

namespace {

// The bytes of the open file `in` written into `out` to its end; false
// with the system's reason when a read or a write fails (a full disk).
bool copy_bytes(int in, int out, std::string* why) {
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (why) *why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t m = ::write(out, block + done, static_cast<std::size_t>(n - done));
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) {
        if (why) *why = m < 0 ? std::strerror(errno) : "nothing written";
        return false;
      }
      done += m;
    }
  }
}

}  // namespace

bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why) {
  namespace fs = std::filesystem;
  const auto say = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (why) why->clear();
  std::error_code ec;
  if (from.empty() || to.empty()) return say("no file name");
  if (!fs::is_regular_file(from, ec)) return say("the file to copy is no file");
  if (fs::equivalent(from, to, ec)) return true;
  if (units::output_refused(to.string())) return say(units::replaces_input(to.string()));
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return say(std::strerror(errno));
  struct stat st {};
  ::fstat(in, &st);
  bool ok = false;
  switch (output_kind(to)) {
    case OutputKind::Refused:
      say("it is no file that can be replaced");
      break;
    case OutputKind::Direct: {
      // A device or FIFO is written into as it stands, never renamed over.
      const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (out < 0) {
        say(std::strerror(errno));
        break;
      }
      ok = copy_bytes(in, out, why);
      if (::close(out) != 0 && ok) ok = say(std::strerror(errno));
      break;
    }
    default: {
      // Copied beside the file it replaces (the one a link leads to) and
      // put in its place once whole: a full disk leaves the old file.
      const fs::path real = replacement_target(to);
      const fs::path work = unique_file_in(real.has_parent_path() ? real.parent_path() : fs::path("."),
                                           real.filename().string());
      if (work.empty()) {
        say("no file can be made in its folder");
        break;
      }
      const int out = ::open(work.c_str(), O_WRONLY | O_CLOEXEC);
      ok = out >= 0 ? copy_bytes(in, out, why) : say(std::strerror(errno));
      if (out >= 0) {
        ::fchmod(out, st.st_mode & 07777);
        if (::close(out) != 0 && ok) ok = say(std::strerror(errno));
      }
      if (!ok) remove_regular_file(work);
      else if (!commit_replacement(work, to))
        ok = say(kept_work.empty() ? "it could not be put in the place of the old file"
                                   : std::string(std::strerror(errno)) + "; the copy is kept in " + kept_work.string());
    }
  }
  ::close(in);
  return ok;
}

bool renamed_over_allowed(const std::filesystem::path& real) {
  // In a folder with the sticky bit only the file's owner, the folder's or
  // root may replace the file.
  const std::filesystem::path folder = real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
  struct stat file {}, dir {};
  if (::stat(real.c_str(), &file) != 0 || ::stat(folder.c_str(), &dir) != 0) return true;
  const uid_t me = ::geteuid();
  return (dir.st_mode & S_ISVTX) == 0 || me == 0 || file.st_uid == me || dir.st_uid == me;
}

bool output_can_be_opened(const std::filesystem::path& target, bool append) {
  const OutputKind kind = output_kind(target);
  switch (kind) {
    case OutputKind::Refused: return false;
    case OutputKind::Direct: return ::access(target.c_str(), W_OK) == 0;
    case OutputKind::Regular:
      if (append) return ::access(target.c_str(), W_OK) == 0;
      break;
    case OutputKind::Absent: break;
  }
  const std::filesystem::path real = replacement_target(target);
  const std::filesystem::path probe =
      unique_file_in(real.has_parent_path() ? real.parent_path() : std::filesystem::path("."), real.filename().string());
  if (probe.empty()) return false;
  remove_regular_file(probe);
  // Another user's file in a folder with the sticky bit, which a new file
  // may not replace: written into where the user may write it.
  if (kind == OutputKind::Regular && !renamed_over_allowed(real)) return ::access(real.c_str(), W_OK) == 0;
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  in.seekg(0);
  std::string text;
  try {
    if (size > 0) {
      text.reserve(static_cast<std::size_t>(size));
      advise_large_pages(text.data(), static_cast<std::size_t>(size));
      text.resize(static_cast<std::size_t>(size));
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // more than the process may hold
  }
  if (size > 0 && !in.read(text.data(), size)) return std::nullopt;
  return text;
}

void advise_large_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t large = std::uintptr_t{1} << 21;  // the x86-64 and arm64 large page
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(data);
  if (!data || bytes < large || b > UINTPTR_MAX - bytes) return;
  // Only the large pages wholly inside the block.
  const std::uintptr_t from = (b + large - 1) & ~(large - 1), to = (b + bytes) & ~(large - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::vector<std::string> terminal_prefix() {
  if (!find_program("xterm").empty()) return {"xterm", "-e"};
  return {"x-terminal-emulator", "-e"};
}

std::filesystem::path find_program(std::string_view name) {
  if (name.empty()) return {};
  const std::string word(name);
  const std::string found = program_to_start(word);
  // A bare name that no folder of the search path holds comes back as it is.
  if (found == word && word.find('/') == std::string::npos && word.find('\\') == std::string::npos) return {};
  return executable_file(found) ? std::filesystem::path(found) : std::filesystem::path();
}

}  // namespace brtl::sys
