// Start and end of the wave-out device with the audio system (audioInit / audioShutdown).
#pragma once

namespace host {

// Starts the callback thread; the device then counts as present.
void waveOutDriverStart();
// Closes the streams left open (with a log line), delivers every message and ends the thread.
void waveOutDriverStop();
// Returns once every message queued so far has been delivered (at once on the callback thread or
// without a running device). Fixed-step runs call it after each frame's mix, so that a sound that
// ended in that mix is seen as ended by the next frame however late the callback thread runs.
void waveOutDriverSettle();

}  // namespace host
