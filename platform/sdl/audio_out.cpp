// platform/sdl/audio_out.cpp -- the choice of the audio layer's output, and
// SDL's audio device as the output where no sound server answers.
#include "platform/sdl/audio_out.h"

#include <atomic>
#include <cstdlib>

#include "platform/sdl/sdl.h"

namespace {

// Frames per device buffer: at 44100 Hz the device's callback comes about 22
// times a second, and a pause or a position set takes effect within about 46 ms.
constexpr uint16_t buffer_frames = 2048;

enum class kind { none, stream, device };

// Set by open and close, on the thread that makes the layer's calls.
std::atomic<kind> active{kind::none};
std::atomic<SDL_AudioDeviceID> device{0};

void device_mix(void*, Uint8* stream, int bytes) {
    audio_out::mix(reinterpret_cast<float*>(stream),
                   static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

// SDL is started and shut down on the main thread, like its video; the device
// calls that follow are safe from any thread.
SDL_AudioDeviceID open_device(int32_t device_number, uint32_t rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    const char* name = nullptr;  // -1: the default device
    if (device_number >= 0) name = SDL_GetAudioDeviceName(device_number, 0);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = buffer_frames;
    want.callback = device_mix;
    // SDL converts to whatever the device takes; the callback always sees this.
    SDL_AudioDeviceID d = 0;
    if (device_number < 0 || name) d = SDL_OpenAudioDevice(name, 0, &want, nullptr, 0);
    if (d == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return d;
}

// The sound server's stream serves the default device, unless SDL_AUDIODRIVER
// asks for one of SDL's drivers.
bool stream_wanted(int32_t device_number) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return device_number < 0 && (!driver || !*driver);
}

}  // namespace

namespace audio_out {

bool open(int32_t device_number, uint32_t rate) {
    if (stream_wanted(device_number) && pulse_stream::open(rate)) {
        active = kind::stream;
        return true;
    }
    SDL_AudioDeviceID d = 0;
    sdl::on_main([&] { d = open_device(device_number, rate); });
    if (d == 0) return false;
    device = d;
    active = kind::device;
    return true;
}

void close() {
    kind was = active.exchange(kind::none);
    if (was == kind::stream) pulse_stream::close();
    if (was != kind::device) return;
    // Once closed, the callback has run for the last time.
    SDL_AudioDeviceID d = device.exchange(0);
    sdl::on_main([d] {
        SDL_CloseAudioDevice(d);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    });
}

hold::hold() : held_(active == kind::stream && !pulse_stream::in_thread()) {
    if (held_) pulse_stream::lock();
}

hold::~hold() {
    if (held_) pulse_stream::unlock();
}

void run(bool running) {
    if (active == kind::stream) pulse_stream::run(running);
    if (active == kind::device) SDL_PauseAudioDevice(device, running ? 0 : 1);
}

// The device's buffer cannot be taken back: it plays out.
void drop() {
    if (active == kind::stream) pulse_stream::drop();
}

// The device's callback fills the buffer it plays next: what it mixed counts
// as heard.
uint64_t heard(uint64_t mixed) {
    return active == kind::stream ? pulse_stream::heard(mixed) : mixed;
}

void wake_when_heard(uint64_t frame, uint64_t mixed) {
    if (active == kind::stream) pulse_stream::wake_when_heard(frame, mixed);
}

}  // namespace audio_out
