// Timers that send messages.
//
// A started timer sends TimerExpired (win 0, value1 the timer's number)
// after `milliseconds`, once or every time the period ends, until it is
// stopped; starting a timer switches the delivery of TimerExpired on.  The
// messages come through WMessage like any other, so that a program that
// waits for its timer keeps taking the user's buttons meanwhile.
//
// Test mode: nothing waits.  When WMessage finds no message queued and a
// timer runs, the timer that ends first expires at once (a one-shot timer
// is then stopped) instead of the empty-queue failure.
#pragma once

namespace kit {

// Starts a timer; returns its number (above 0).
int WTimerStart(int milliseconds, bool repeat);
// Stops a timer; a number that names no running timer is ignored.
void WTimerStop(int timer);
bool WTimerRunning(int timer);

}  // namespace kit
