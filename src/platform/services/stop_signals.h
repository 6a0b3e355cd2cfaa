#pragma once
// The signals that ask a process to end: SIGHUP (the terminal closed),
// SIGTERM and SIGINT. Once caught, the game ends as it does when the player
// quits, between two frames, with the saves it makes as it closes.
namespace vortiga {

// Catches the three signals from now on (the game's main calls it once).
void catchStopSignals();
// Whether one of them has come.
bool stopRequested();

}  // namespace vortiga
