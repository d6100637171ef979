// platform/sdl/audio_pulse.cpp -- the audio layer's output as a PulseAudio
// stream of its own, on a threaded mainloop: float stereo at the layer's rate.
//
// The stream holds about a second and asks for a quarter of one at a time, so
// this process and the server wake a few times a second. A pause corks it:
// the server stops taking from it at once and keeps what it holds, which the
// resume plays on. A drop flushes it: the server takes the next frames written
// next. How much of what was written has been heard comes from the stream's
// latency (written but not yet played, plus the sink's own).
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/audio_out.h"

namespace {

constexpr uint32_t frame_bytes = 2 * sizeof(float);
constexpr uint32_t held_ms = 1000, asked_ms = 250;

struct stream_state {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    uint32_t rate = 44100;
    bool corked = true;
    uint64_t written = 0;            // frames written since the last drop
    uint64_t halted = 0;             // of those, the frames heard when the stream was corked
    pa_usec_t since = 0;             // when it last began to play (a drop or a resume)
    uint64_t heard_then = 0;         // the frames heard by then
    pa_time_event* timer = nullptr;  // heard_point's, once armed
    bool waking = false;             // heard_point is wanted when the timer fires
};

stream_state pulse;

uint32_t bytes_of(uint32_t ms) {
    return static_cast<uint32_t>(uint64_t{pulse.rate} * ms / 1000) * frame_bytes;
}

void signal_loop(void*) {
    pa_threaded_mainloop_signal(pulse.loop, 0);
}
void context_changed(pa_context*, void* data) {
    signal_loop(data);
}
void stream_changed(pa_stream*, void* data) {
    signal_loop(data);
}

// The server asks for nbytes: the layer mixes them straight into the
// stream's own memory, or into ours when the stream has none to lend.
void write_requested(pa_stream* s, size_t nbytes, void*) {
    static std::vector<float> own;
    while (nbytes >= frame_bytes) {
        void* data = nullptr;
        size_t size = nbytes;
        if (pa_stream_begin_write(s, &data, &size) < 0 || !data) {
            own.resize(nbytes / sizeof(float));
            data = own.data();
            size = nbytes;
        }
        size = std::min(size, nbytes);
        size -= size % frame_bytes;
        if (size == 0) {
            pa_stream_cancel_write(s);
            return;
        }
        audio_out::mix(static_cast<float*>(data), size / frame_bytes);
        if (pa_stream_write(s, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        pulse.written += size / frame_bytes;
        nbytes -= size;
    }
}

void forget(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

void timer_fired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    if (pulse.corked || !pulse.waking) return;  // the resume arms it again
    pulse.waking = false;
    audio_out::heard_point();
}

void arm_at(pa_usec_t when) {
    if (pulse.timer)
        pa_context_rttime_restart(pulse.context, pulse.timer, when);
    else
        pulse.timer = pa_context_rttime_new(pulse.context, when, timer_fired, nullptr);
}

bool wait_ready_context() {
    for (;;) {
        pa_context_state_t state = pa_context_get_state(pulse.context);
        if (state == PA_CONTEXT_READY) return true;
        if (!PA_CONTEXT_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(pulse.loop);
    }
}

bool wait_ready_stream() {
    for (;;) {
        pa_stream_state_t state = pa_stream_get_state(pulse.stream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(pulse.loop);
    }
}

// A server that answers at once, or none: no server is started for us. Made
// before the mainloop's thread starts, which then takes over what was made.
bool connect() {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(pulse.loop);
    pulse.context = pa_context_new(api, "korvite");
    if (!pulse.context) return false;
    pa_context_set_state_callback(pulse.context, context_changed, nullptr);
    return pa_context_connect(pulse.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool start_stream() {
    pa_sample_spec format{PA_SAMPLE_FLOAT32NE, pulse.rate, 2};
    pulse.stream = pa_stream_new(pulse.context, "korvite", &format, nullptr);
    if (!pulse.stream) return false;
    pa_stream_set_state_callback(pulse.stream, stream_changed, nullptr);
    pa_stream_set_write_callback(pulse.stream, write_requested, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = bytes_of(held_ms);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = bytes_of(asked_ms);
    attr.fragsize = static_cast<uint32_t>(-1);
    auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(pulse.stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return false;
    return wait_ready_stream();
}

// Of the frames written since the last drop, those heard by now, from the
// stream's latency: written but not yet played, plus the sink's own.
uint64_t playing_heard() {
    // A stream the server has let go of plays nothing more: all of it counts.
    if (pa_stream_get_state(pulse.stream) != PA_STREAM_READY) return pulse.written;
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(pulse.stream, &latency, &negative) < 0) return 0;
    if (negative) return pulse.written;  // it ran dry: everything written was played
    uint64_t held = latency * pulse.rate / PA_USEC_PER_SEC;
    return held >= pulse.written ? 0 : pulse.written - held;
}

}  // namespace

namespace pulse_stream {

bool open(uint32_t rate) {
    pulse = stream_state{};
    pulse.rate = rate;
    pulse.loop = pa_threaded_mainloop_new();
    if (!pulse.loop) return false;
    if (!connect() || pa_threaded_mainloop_start(pulse.loop) < 0) {
        close();
        return false;
    }
    pa_threaded_mainloop_lock(pulse.loop);
    bool ok = wait_ready_context() && start_stream();
    pa_threaded_mainloop_unlock(pulse.loop);
    if (!ok) close();
    return ok;
}

void close() {
    if (!pulse.loop) return;
    pa_threaded_mainloop_lock(pulse.loop);
    if (pulse.timer) pa_threaded_mainloop_get_api(pulse.loop)->time_free(pulse.timer);
    if (pulse.stream) {
        pa_stream_set_write_callback(pulse.stream, nullptr, nullptr);
        pa_stream_disconnect(pulse.stream);
        pa_stream_unref(pulse.stream);
    }
    if (pulse.context) {
        pa_context_disconnect(pulse.context);
        pa_context_unref(pulse.context);
    }
    pa_threaded_mainloop_unlock(pulse.loop);
    // Once stopped, the mainloop's thread runs no callback any more.
    pa_threaded_mainloop_stop(pulse.loop);
    pa_threaded_mainloop_free(pulse.loop);
    pulse = stream_state{};
}

bool in_thread() {
    return pa_threaded_mainloop_in_thread(pulse.loop);
}

void lock() {
    pa_threaded_mainloop_lock(pulse.loop);
}

void unlock() {
    pa_threaded_mainloop_unlock(pulse.loop);
}

// A halt keeps what was heard when it came (see heard).
void run(bool running) {
    bool mine = !in_thread();
    if (mine) lock();
    if (pulse.corked == running) {
        if (!running) pulse.halted = heard(0);
        pulse.corked = !running;
        pulse.since = pa_rtclock_now();
        pulse.heard_then = pulse.halted;
        forget(pa_stream_cork(pulse.stream, running ? 0 : 1, nullptr, nullptr));
        // The layer works out afresh when its frame will be heard.
        if (running && pulse.waking) arm_at(pa_rtclock_now());
    }
    if (mine) unlock();
}

void drop() {
    pulse.waking = false;
    pulse.written = pulse.halted = pulse.heard_then = 0;
    pulse.since = pa_rtclock_now();
    forget(pa_stream_flush(pulse.stream, nullptr, nullptr));
}

// While the stream plays: what was written less what it and the sink still
// hold. Its timing runs ahead for a while after the sink gave back what it
// held (at a drop or a cork), so no more counts than has had time to play
// since the stream began to play again, nor less than was heard then. A
// corked stream's timing counts what the sink held as played: what was heard
// when it was corked stands until it plays again.
uint64_t heard(uint64_t) {
    if (pulse.corked) return pulse.halted;
    pa_usec_t playing = pa_rtclock_now() - pulse.since;
    uint64_t most = pulse.heard_then + playing * pulse.rate / PA_USEC_PER_SEC;
    return std::clamp(playing_heard(), pulse.heard_then, std::max(most, pulse.heard_then));
}

void wake_when_heard(uint64_t frame, uint64_t mixed) {
    pulse.waking = true;
    if (pulse.corked) return;
    uint64_t done = heard(mixed);
    uint64_t left = frame > done ? frame - done : 0;
    arm_at(pa_rtclock_now() + left * PA_USEC_PER_SEC / pulse.rate + PA_USEC_PER_MSEC);
}

}  // namespace pulse_stream
