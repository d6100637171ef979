// platform/sdl/audio_out.h -- where the audio layer's mix goes (audio.cpp): a
// PulseAudio stream of the layer's own when a sound server answers, SDL's
// audio device otherwise (and always when SDL_AUDIODRIVER names a driver, as
// the tests do). Either way the layer renders the same frames; the outputs
// differ in how much they hold before it is heard, and so in what heard says.
//
// A stream holds about a second, so the server and this process wake a few
// times a second instead of twenty; a pause corks it (the server stops taking
// from it at once and keeps what it holds), and a new song or position drops
// what it holds. SDL's device holds 2048 frames and cannot drop them; its
// pause halts its callback.
#pragma once
#include <cstddef>
#include <cstdint>

namespace audio_out {

// The layer's side, called on the output's own thread with the output held:
// out takes frames of interleaved float stereo; heard_point is called about
// when the frame given to wake_when_heard has been heard.
void mix(float* out, size_t frames);
void heard_point();

// Opens the output at rate Hz, halted: device_number -1 is the default
// output, others are SDL's devices. False when there is none. close ends it:
// once it returns, mix and heard_point run no more.
bool open(int32_t device_number, uint32_t rate);
void close();

// While one exists, the output's thread is between two calls of mix or
// heard_point: the layer takes it before its own mutex wherever it reads or
// changes what the output holds. Free on the output's own thread.
class hold {
  public:
    hold();
    ~hold();
    hold(const hold&) = delete;
    hold& operator=(const hold&) = delete;

  private:
    bool held_;
};

// Plays on, or halts where it is and keeps what it holds. SDL's device waits
// for its callback here: never with the layer's mutex held.
void run(bool running);
// Drops what it holds: the next frames mixed are the next heard. Held.
void drop();
// Of the frames mixed since the last drop (mixed), how many have been heard.
// Held.
uint64_t heard(uint64_t mixed);
// Calls heard_point once frame (of those since the last drop) has been heard;
// a later call, or a drop, takes its place. Held.
void wake_when_heard(uint64_t frame, uint64_t mixed);

}  // namespace audio_out

// The PulseAudio stream (audio_pulse.cpp), behind the calls above once it has
// opened: the same calls, with its mainloop's lock as the hold.
namespace pulse_stream {
bool open(uint32_t rate);
void close();
bool in_thread();
void lock();
void unlock();
void run(bool running);
void drop();
uint64_t heard(uint64_t mixed);
void wake_when_heard(uint64_t frame, uint64_t mixed);
}  // namespace pulse_stream
