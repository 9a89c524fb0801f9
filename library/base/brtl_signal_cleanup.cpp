// The files and folders removed, and the programs waited for ended, when a
// run is stopped by a signal (brtl_system.h).  The handler only reads the
// tables and calls the system directly (kill, unlinkat, openat, getdents64,
// rmdir), all async-signal-safe.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cstring>
#include <mutex>

#include "brtl_system.h"

namespace brtl::sys {

namespace {

constexpr int slot_count = 128;
constexpr std::size_t path_room = 4096;

enum : int { slot_free = 0, slot_filling = 1, slot_file = 2, slot_folder = 3 };

// The programs to end on a signal: a pid a slot, 0 when free, -1 held for
// a program being started.
constexpr int child_count = 32;
constinit std::atomic<int> g_children[child_count]{};
// Set by the handler as it begins: no program is started after it (the
// thread that waits for one would start the next while the handler, in
// another thread, ends the run).
constinit std::atomic<bool> g_stopping{false};
// The signal being handled, for a run that must end by it from another thread.
constinit std::atomic<int> g_stop_signal{0};

struct Slot {
  std::atomic<int> state{slot_free};
  char path[path_room] = {};
};

// Made at compile time (zeros of the program's image): a start of the
// program writes none of its half megabyte, each page of which would cost
// the start a page fault.
constinit Slot g_slots[slot_count]{};
std::mutex g_slots_lock;  // registration and withdrawal only; never taken by the handler
std::atomic<bool> g_installed{false};

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes what a folder holds, then the folder (depth bounded: a private
// folder holds files and a level or two of folders).
void remove_tree(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0) return;
  if (depth > 16) return;
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buf[4096];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (n <= 0) break;
    for (long off = 0; off < n;) {
      struct Entry {
        unsigned long long ino;
        long long off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* e = reinterpret_cast<const Entry*>(buf + off);
      off += e->reclen;
      if (e->reclen == 0) break;
      if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
      if (e->type == DT_DIR)
        remove_tree(fd, e->name, depth + 1);
      else
        ::unlinkat(fd, e->name, 0);
    }
  }
  ::close(fd);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Milliseconds of the monotonic clock (clock_gettime is async-signal-safe).
long long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void on_stop_signal(int sig) {
  g_stop_signal.store(sig);
  g_stopping.store(true);
  // The helpers first, so that none writes on into a folder being removed.
  // Every program entered is ended at once; then the slots held for
  // programs being started are waited for, two seconds in all, each ended
  // as its pid comes (nanosleep is async-signal-safe; the start goes on in
  // the thread that made it).  Waiting slot by slot in the table's order
  // left a program entered after a held slot running for as long as that
  // start took, and past the end of the run when it never came.
  bool ended[child_count] = {};
  for (int k = 0; k < child_count; ++k) {
    const int pid = g_children[k].load(std::memory_order_acquire);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ended[k] = true;
    }
  }
  const long long until = now_ms() + 2000;
  for (;;) {
    bool held = false;
    for (int k = 0; k < child_count; ++k) {
      if (ended[k]) continue;
      const int pid = g_children[k].load(std::memory_order_acquire);
      if (pid > 0) {
        ::kill(pid, SIGTERM);
        ended[k] = true;
      } else if (pid < 0) {
        held = true;
      }
    }
    if (!held || now_ms() >= until) break;
    const timespec ms{0, 1000000};
    ::nanosleep(&ms, nullptr);
  }
  for (Slot& s : g_slots) {
    const int state = s.state.load(std::memory_order_acquire);
    if (state == slot_file)
      ::unlink(s.path);
    else if (state == slot_folder)
      remove_tree(AT_FDCWD, s.path, 0);
  }
  // The run ends as the signal ends it, so that its status says so.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  // Not reached: the signal's default action ends the run.  Should it come
  // back all the same, the run ends here as the signal would end it.
  ::_exit(128 + sig);
}

// The handler is installed for the signals whose action is still the
// default one: a signal the user ignores (nohup) stays ignored, and a
// program's own handler is kept.
void install_handlers() {
  if (g_installed.exchange(true)) return;
  for (const int sig : cleanup_signals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = on_stop_signal;
    sigemptyset(&act.sa_mask);
    for (const int other : cleanup_signals) sigaddset(&act.sa_mask, other);
    act.sa_flags = SA_RESTART;
    ::sigaction(sig, &act, nullptr);
  }
}

void enter(const std::filesystem::path& path, int kind) {
  std::error_code ec;
  std::filesystem::path full = path.is_absolute() ? path : std::filesystem::absolute(path, ec);
  if (ec) full = path;
  const std::string& text = full.native();
  if (text.empty() || text.size() >= path_room) return;
  install_handlers();
  std::lock_guard<std::mutex> hold(g_slots_lock);
  for (Slot& s : g_slots) {
    int expected = slot_free;
    if (!s.state.compare_exchange_strong(expected, slot_filling)) continue;
    std::memcpy(s.path, text.c_str(), text.size() + 1);
    s.state.store(kind, std::memory_order_release);
    return;
  }
  // A full table: this one is not removed by a signal (best effort).
}

}  // namespace

void hold_end_while_stopping() {
  if (!g_stopping.load()) return;
  // The handler, in another thread, ends the run by its signal once it has
  // ended the helpers and removed the files; this thread (which saw a
  // helper end, say) waits for it rather than ending the run with its own
  // status and replacing the outputs the handler removes.
  const long long until = now_ms() + 10000;
  while (now_ms() < until) {
    const timespec ms{0, 10000000};
    ::nanosleep(&ms, nullptr);
  }
  ::_exit(128 + g_stop_signal.load());
}

bool stop_signal_begun() { return g_stopping.load(); }

void remove_on_signal(const std::filesystem::path& file) { enter(file, slot_file); }

void remove_folder_on_signal(const std::filesystem::path& folder) { enter(folder, slot_folder); }

int hold_stop_slot() {
  install_handlers();
  for (int k = 0; k < child_count; ++k) {
    int expected = 0;
    if (!g_children[k].compare_exchange_strong(expected, -1)) continue;
    // Held, then asked: a handler that began before sees the slot held
    // and waits for it, or this sees the run stopping and starts nothing.
    if (g_stopping.load()) {
      g_children[k].store(0);
      return stopping_slot;
    }
    return k;
  }
  return g_stopping.load() ? stopping_slot : -1;  // a full table: not ended by a signal (best effort)
}

void stop_on_signal(int pid, int slot) {
  if (slot >= 0 && slot < child_count) {
    g_children[slot].store(pid > 0 ? pid : 0, std::memory_order_release);
    // A handler that has begun may have stopped waiting for this entry
    // (a start slower than its wait): the program is ended here, since
    // the run it served is ending.
    if (pid > 0 && g_stopping.load()) ::kill(pid, SIGTERM);
    return;
  }
  if (pid <= 0) return;
  install_handlers();
  for (std::atomic<int>& c : g_children) {
    int expected = 0;
    if (c.compare_exchange_strong(expected, pid, std::memory_order_acq_rel)) return;
  }
  // A full table: this one is not ended by a signal (best effort).
}

void forget_on_signal(int pid) {
  if (pid <= 0) return;
  for (std::atomic<int>& c : g_children) {
    int expected = pid;
    if (c.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) return;
  }
}

void keep_on_signal(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = path.is_absolute() ? path : std::filesystem::absolute(path, ec);
  if (ec) full = path;
  const std::string& text = full.native();
  std::lock_guard<std::mutex> hold(g_slots_lock);
  for (Slot& s : g_slots) {
    const int state = s.state.load(std::memory_order_acquire);
    if ((state == slot_file || state == slot_folder) && text == s.path) {
      s.state.store(slot_free, std::memory_order_release);
      return;
    }
  }
}

}  // namespace brtl::sys
