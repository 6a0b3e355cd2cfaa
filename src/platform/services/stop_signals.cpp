/*
 * The handler only stores the signal's number, which stopRequested() checks from normal code.
 */
#include "platform/services/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace vortiga {

namespace {
volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
  stopSignal = signal;
}
}  // namespace

void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes many interrupted system calls instead of failing them with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

bool stopRequested() {
  return stopSignal != 0;
}

}  // namespace vortiga
