// Program stop.
//
// Every stop of a program goes through brtl::stop: it flushes the numbered
// units and calls the stop handler, which by default ends the process with
// the status given (non-zero for a fatal stop).  Tests install
// brtl::throwing_stop_handler and catch brtl::StopRequested.
#pragma once

namespace brtl {

using StopHandler = void (*)(int status);

struct StopRequested {
  int status;
};

[[noreturn]] void stop(int status = 0);

// Installs a handler and returns the previous one.  A handler that returns
// leads to std::exit(status).
StopHandler set_stop_handler(StopHandler h);

// Throws StopRequested{status}.
[[noreturn]] void throwing_stop_handler(int status);

}  // namespace brtl
