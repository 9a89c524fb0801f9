#include "brtl_stop.h"

#include <cstdlib>

#include "brtl_system.h"
#include "brtl_units.h"

namespace brtl {

namespace {
void exit_handler(int status) { std::exit(status); }
StopHandler g_handler = exit_handler;
}  // namespace

void stop(int status) {
  sys::hold_end_while_stopping();
  // Flushes the units; a write that failed or a bad number written into a
  // data file is told once and makes a status of 0 non-zero.
  status = units::end_status(status);
  g_handler(status);
  std::exit(status);
}

StopHandler set_stop_handler(StopHandler h) {
  StopHandler old = g_handler;
  g_handler = h ? h : exit_handler;
  return old;
}

void throwing_stop_handler(int status) { throw StopRequested{status}; }

}  // namespace brtl
