#pragma once

// The sound server's side of AudioOutput: one libpulse context for the process, on a threaded
// main loop of its own, and a playback stream for each open output. The context connects at the
// first check or open that needs it and is kept; one that the server dropped is replaced at the
// next. None of these is called with the
// main loop's lock held but SetPaused, which may be.

#include <cstdint>
#include <string>

#include "platform/media/AudioOutput.h"

namespace corvane {

namespace pulse {

// True when a sound server answers (the context is then connected and kept).
bool Available();
// A stream, held (corked), asking `source` for sound; nullptr when no stream can be had.
AudioOutput::Pulse* Open(int rate, int channels, SampleFormat format, const std::string& mediaName,
    AudioOutput::Source* source, AudioOutput::Clock* clock);
// Disconnects the stream (dropping what the server holds of it) and frees it.
void Close(AudioOutput::Pulse* stream);
void SetPaused(AudioOutput::Pulse* stream, bool paused);
void Lock();
void Unlock();

// The buffer a stream asks the server to keep filled, in microseconds. CORVANE_OUTPUT_BUFFER_MS
// overrides it, for measuring.
std::uint64_t BufferUsec();
inline constexpr std::uint64_t kBufferUsec = 2'000'000;
// What each of the server's requests asks for, in microseconds, or a quarter of the buffer when
// that is less. The server's sink keeps the buffer less two requests mixed ahead: the smaller the
// requests, the fewer times a second the sink wakes, and the more often the player does.
// CORVANE_OUTPUT_REQUEST_MS overrides it, for measuring.
std::uint64_t RequestUsec();
inline constexpr std::uint64_t kRequestUsec = 50'000;

} // namespace pulse

} // namespace corvane
