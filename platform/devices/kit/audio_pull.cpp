// device_kit.h: the audio pull thread and the audio capture.
//
// The thread mixes, every 5 ms, as many frames as have become due on the platform's clock
// since it started, at most AUDIO_DEVICE_FRAMES at a time, as a sound card's callback would.
#include <platform/devices/kit/device_kit.h>
#include <platform/desktop/mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zelvo::platform {

namespace {

int64_t Microseconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return count.QuadPart / frequency.QuadPart * 1000000 + count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The canonical 44-byte header of a PCM WAV file holding `dataBytes` of the mixer's format.
void MakeWavHeader(uint8_t* h, uint32_t dataBytes)
{
    memcpy(h, "RIFF", 4);
    PutLE32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLE32(h + 16, 16);
    PutLE16(h + 20, 1);
    PutLE16(h + 22, AUDIO_CHANNELS);
    PutLE32(h + 24, AUDIO_RATE);
    PutLE32(h + 28, AUDIO_RATE * AUDIO_CHANNELS * 2);
    PutLE16(h + 32, AUDIO_CHANNELS * 2);
    PutLE16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    PutLE32(h + 40, dataBytes);
}

} // namespace

void AudioCapture::Open()
{
    if (out_) return;
    const char* path = getenv("ZELVO_AUDIO_OUT");
    if (!path || !*path) return;
    out_ = fopen(path, "wb");
    if (!out_) {
        fprintf(stderr, "zelvo: ZELVO_AUDIO_OUT: cannot write %s\n", path);
        return;
    }
    bytes_ = 0;
    uint8_t header[44];
    MakeWavHeader(header, 0);
    fwrite(header, 1, sizeof header, out_);
    fflush(out_);
}

void AudioCapture::Write(const int16_t* samples, int frames)
{
    if (!out_ || frames <= 0) return;
    const uint32_t bytes = static_cast<uint32_t>(frames) * AUDIO_CHANNELS * 2;
    if (bytes_ > 0xFFFFFFFFu - 36 - bytes) return; // a WAV file ends at 4 GB
    uint8_t block[AUDIO_DEVICE_FRAMES * AUDIO_CHANNELS * 2];
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, AUDIO_DEVICE_FRAMES);
        for (int i = 0; i < n * AUDIO_CHANNELS; ++i)
            PutLE16(block + 2 * i, static_cast<uint16_t>(samples[done * AUDIO_CHANNELS + i]));
        fwrite(block, 1, static_cast<size_t>(n) * AUDIO_CHANNELS * 2, out_);
        done += n;
    }
    bytes_ += bytes;
    uint8_t header[44];
    MakeWavHeader(header, bytes_);
    fseek(out_, 4, SEEK_SET);
    fwrite(header + 4, 1, 4, out_);
    fseek(out_, 40, SEEK_SET);
    fwrite(header + 40, 1, 4, out_);
    fseek(out_, 0, SEEK_END);
    fflush(out_);
}

void AudioCapture::Close()
{
    if (out_) fclose(out_);
    out_ = nullptr;
}

void AudioPullThread::Start(AudioCapture* capture)
{
    if (thread_.joinable() || TheMixer().ByHand()) return; // a test pulls by hand: no thread to race it
    stop_ = false;
    capture_ = capture;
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
    const int64_t start = Microseconds();
    int64_t mixed = 0;
    int16_t block[AUDIO_DEVICE_FRAMES * AUDIO_CHANNELS];
    while (!stop_.load()) {
        const int64_t due = (Microseconds() - start) * AUDIO_RATE / 1000000;
        while (mixed < due && !stop_.load()) {
            const int frames = static_cast<int>(std::min<int64_t>(due - mixed, AUDIO_DEVICE_FRAMES));
            if (TheMixer().MixForDevice(block, frames) && capture_) capture_->Write(block, frames);
            mixed += frames;
        }
        // Not the platform's Sleep: with the test clock on, that would move the clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace zelvo::platform
