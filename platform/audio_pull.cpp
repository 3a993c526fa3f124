// device_kit.h: the audio pull thread. It mixes, every 5 ms, as many frames as have become due
// since it started, at most AUDIO_DEVICE_FRAMES at a time, as a sound card's callback would.
#include "device_kit.h"
#include "mixer.h"

#include <algorithm>
#include <chrono>

namespace zelvo::platform {

void AudioPullThread::Start()
{
    if (thread_.joinable() || TheMixer().ByHand()) return; // a test pulls by hand: no thread to race it
    stop_ = false;
    thread_ = std::thread(&AudioPullThread::Run, this);
}

void AudioPullThread::Stop()
{
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
}

void AudioPullThread::Run()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int64_t mixed = 0;
    int16_t block[AUDIO_DEVICE_FRAMES * AUDIO_CHANNELS];
    while (!stop_.load()) {
        const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        const int64_t due = elapsed * AUDIO_RATE / 1000000;
        while (mixed < due && !stop_.load()) {
            const int frames = static_cast<int>(std::min<int64_t>(due - mixed, AUDIO_DEVICE_FRAMES));
            TheMixer().MixForDevice(block, frames);
            mixed += frames;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace zelvo::platform
