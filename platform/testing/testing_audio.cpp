// testing.h: pulling the mixer by hand.
#include <platform/desktop/mixer.h>
#include <platform/testing/testing.h>

namespace zelvo::testing {

static_assert(MIXER_RATE == platform::AUDIO_RATE);

void PullAudioByHand()
{
    platform::TheMixer().TakeFromDevice();
}

void ResetAudio()
{
    platform::StopAudio();
    platform::TheMixer().GiveToDevice();
}

// A count of zero or less returns an empty vector but still takes the mixer off the device. Each
// frame holds one sample per channel, so 100 stereo frames give 200 values.
std::vector<int16_t> PullAudio(int frames)
{
    PullAudioByHand();
    std::vector<int16_t> out(static_cast<size_t>(frames > 0 ? frames : 0) * platform::AUDIO_CHANNELS);
    if (frames > 0) platform::TheMixer().Mix(out.data(), frames);
    return out;
}

} // namespace zelvo::testing
