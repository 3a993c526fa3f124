// The headless device's audio: a thread that pulls the mixer in real time, so buffers play,
// end and move their positions at the rate they would with a sound card, and
// ZELVO_AUDIO_OUT records what would have been heard.
#include <platform/device.h>
#include <platform/mixer.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zelvo::platform {

namespace {

struct RealTimePull {
    std::thread thread;
    std::atomic<bool> stop{false};
};

// Never destroyed: a thread still running at static destruction must not take its object with it.
RealTimePull* pull = nullptr;

void PullInRealTime(RealTimePull* state)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int64_t mixed = 0;
    int16_t block[AUDIO_DEVICE_FRAMES * AUDIO_CHANNELS];
    while (!state->stop.load()) {
        const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        const int64_t due = elapsed * AUDIO_RATE / 1000000;
        while (mixed < due && !state->stop.load()) {
            const int frames = static_cast<int>(std::min<int64_t>(due - mixed, AUDIO_DEVICE_FRAMES));
            TheMixer().MixForDevice(block, frames);
            mixed += frames;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

void Device::OpenAudio()
{
    if (pull || TheMixer().ByHand()) return; // a test pulls by hand: no thread to race it
    pull = new RealTimePull;
    pull->thread = std::thread(PullInRealTime, pull);
}

void Device::CloseAudio()
{
    if (!pull) return;
    pull->stop = true;
    if (pull->thread.joinable()) pull->thread.join();
    delete pull;
    pull = nullptr;
}

} // namespace zelvo::platform
