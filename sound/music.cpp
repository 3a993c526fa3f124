// Music streamed through a looping DirectSound buffer (music.h says what the game sees).
//
// The ring holds `ring` frames. At every update the frames the play cursor passed are written
// again: fresh music from the source where the last write ended, then `guard` frames of
// silence, so the ring always holds music for ring - guard frames ahead of the cursor and
// silence behind it. A cursor that moved further than that since the last update (or a clock
// that says so) has played everything written: the ring is written anew from the source's
// position and played from its start.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <engine/debug_log.h>
#include <engine/rerev.h>
#include <files/byte_order.h>
#include <files/file.h>

#include "ogg_stream.h"
#include "pcm_samples.h"
#include "soundx.h"

namespace {

void Log(const std::string& name, const char* format, ...)
{
    char what[300];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    char line[500];
    snprintf(line, sizeof line, "Music: %s: %s\n", name.c_str(), what);
    debugLog.Write(line, "");
}

// Where the music comes from: frames of interleaved 16-bit samples.
class Source {
public:
    virtual ~Source() = default;
    // Up to `count` frames; 0 at the end; -1 when the file can no longer be read.
    virtual int32_t Read(int16_t* out, int32_t count) = 0;
    virtual bool Rewind() = 0;
    int32_t channels = 0;
    int32_t rate = 0;
    int64_t frames = -1;
    const char* reason = "";
};

class OggSource final : public Source {
public:
    bool Open(const char* path)
    {
        bool missing = false;
        if (!stream_.Open(path, &missing)) {
            reason = stream_.reason;
            return false;
        }
        channels = stream_.channels;
        rate = stream_.rate;
        frames = stream_.frames;
        return true;
    }
    int32_t Read(int16_t* out, int32_t count) override
    {
        const int32_t got = stream_.Read(out, count);
        if (got < 0) reason = stream_.reason;
        return got;
    }
    bool Rewind() override { return stream_.Rewind(); }

private:
    OggStream stream_;
};

// WAV: PCM of 8, 16, 24 or 32 bits or floating point of 32 or 64, read a piece at a time from
// the "data" chunk (its frames that the file holds).
class WavSource final : public Source {
public:
    bool Open(const char* path)
    {
        const int32_t opened = file_.Open(path, FILE_READ | RANDOM);
        if (opened != FILE_OK) {
            reason = opened == FILE_NOTEXIST ? "the file does not exist" : "the file cannot be opened";
            return false;
        }
        const int64_t size = file_.Size();
        uint8_t head[12];
        if (size < 12 || !ReadAt(0, head, 12) || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0) {
            reason = "not a RIFF WAVE file";
            return false;
        }
        bool format = false;
        for (int64_t at = 12; at + 8 <= size;) {
            uint8_t chunk[8];
            if (!ReadAt(at, chunk, 8)) break;
            const uint32_t length = Le32(chunk + 4);
            if (memcmp(chunk, "fmt ", 4) == 0) {
                uint8_t fmt[40] = {};
                const uint32_t take = std::min<uint32_t>(length, sizeof fmt);
                if (length < 16 || !ReadAt(at + 8, fmt, take)) break;
                uint16_t tag = Le16(fmt);
                if (tag == 0xFFFE && length >= 26) tag = Le16(fmt + 24);
                channels = Le16(fmt + 2);
                rate = static_cast<int32_t>(std::min<uint32_t>(Le32(fmt + 4), INT32_MAX));
                blockAlign_ = Le16(fmt + 12);
                bits_ = Le16(fmt + 14);
                float_ = tag == 3;
                if ((tag != 1 && tag != 3) || (tag == 1 && bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32) ||
                    (tag == 3 && bits_ != 32 && bits_ != 64)) {
                    reason = "a WAV format that is not streamed (PCM of 8 to 32 bits and floating point are; LoadWav reads the rest)";
                    return false;
                }
                format = true;
            } else if (memcmp(chunk, "data", 4) == 0) {
                if (!format) break;
                dataAt_ = at + 8;
                dataBytes_ = std::min<int64_t>(length, size - dataAt_);
                break;
            }
            at += 8 + int64_t{length} + (length & 1);
        }
        if (!format || dataAt_ < 0) {
            reason = "no \"fmt \" chunk followed by a \"data\" chunk";
            return false;
        }
        if (channels < 1 || channels > 2) {
            reason = channels < 1 ? "no channels" : "more than two channels";
            return false;
        }
        // The container of each sample from the block alignment, as LoadWav takes it.
        sampleBytes_ = std::max<int32_t>(bits_ / 8, blockAlign_ / channels);
        if (blockAlign_ < sampleBytes_ * channels) blockAlign_ = sampleBytes_ * channels;
        frames = dataBytes_ / blockAlign_;
        return true;
    }

    int32_t Read(int16_t* out, int32_t count) override
    {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, frames - position_));
        if (n <= 0) return 0;
        bytes_.resize(static_cast<size_t>(n) * blockAlign_);
        if (!ReadAt(dataAt_ + position_ * blockAlign_, bytes_.data(), bytes_.size())) {
            reason = "the file can no longer be read";
            return -1;
        }
        for (int32_t f = 0; f < n; ++f) {
            const uint8_t* p = bytes_.data() + static_cast<size_t>(f) * blockAlign_;
            for (int32_t c = 0; c < channels; ++c) out[f * channels + c] = Sample(p + c * sampleBytes_);
        }
        position_ += n;
        return n;
    }

    bool Rewind() override
    {
        position_ = 0;
        return true;
    }

private:
    static uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
    static uint32_t Le32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

    bool ReadAt(int64_t at, void* into, size_t bytes)
    {
        return file_.Seek64(at) == FILE_OK && file_.ReadBytes(static_cast<int32_t>(bytes), into) == FILE_OK;
    }

    // One sample to 16 bits as LoadWav makes it (pcm_samples.h): in a container wider than the
    // sample (24 bits in 4 bytes) the container's top bytes; 8-bit PCM is unsigned.
    int16_t Sample(const uint8_t* p) const
    {
        if (float_) return pcm::FloatSampleTo16(p, sampleBytes_);
        if (bits_ == 8) return static_cast<int16_t>((p[0] - 128) * 256);
        return pcm::IntegerSampleTo16(p, sampleBytes_);
    }

    File file_;
    int64_t dataAt_ = -1;
    int64_t dataBytes_ = 0;
    int32_t blockAlign_ = 0;
    int32_t bits_ = 0;
    int32_t sampleBytes_ = 0;
    bool float_ = false;
    int64_t position_ = 0;
    std::vector<uint8_t> bytes_;
};

int64_t Ticks()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

int64_t TicksPerSecond()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

} // namespace

struct Music::Stream {
    std::string name;
    std::unique_ptr<Source> source;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    int32_t ring = 0;            // frames of the buffer
    int32_t guard = 0;           // frames of silence after the newest music
    int32_t writeFrame = 0;      // where the next music goes
    int32_t lastPlay = 0;        // the play cursor at the last update, in frames
    int64_t lastTicks = 0;       // the clock then
    int64_t musicAhead = 0;      // frames of music (not silence) written ahead of the cursor then
    int64_t sinceRewind = 0;     // frames read since the source's start
    bool playing = false;
    bool loop = false;
    bool ended = false;          // a music played once has given its last frame
    float volume = 1.0f;
    float pan = 0.0f;
    std::vector<int16_t> scratch;

    int32_t BlockAlign() const { return 2 * source->channels; }
    void Release();
    bool Start();
    int64_t Fill(int32_t frames);
    void Update();
    void Fail(const char* what, HRESULT result);
};

namespace {

// Every music that has a buffer, for MusicUpdate and the release at exit. Never destroyed: a
// game's Music may be a global whose destructor runs after every local static is gone.
std::vector<Music::Stream*>& Streams()
{
    static std::vector<Music::Stream*>* streams = new std::vector<Music::Stream*>;
    return *streams;
}

} // namespace

void Music::Stream::Release()
{
    if (buffer) {
        buffer->Stop();
        buffer->Release();
        buffer = nullptr;
    }
    playing = false;
    auto& streams = Streams();
    streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
}

void Music::Stream::Fail(const char* what, HRESULT result)
{
    char line[200];
    DescribeFailedCall(line, sizeof line, what, result);
    Log(name, "%s - the music stops.", line);
    if (buffer) buffer->Stop();
    playing = false;
}

// Writes `frames` frames of music at writeFrame, then the guard's silence; the frames of music
// the source gave (fewer at the end of music played once), or -1 when it failed.
int64_t Music::Stream::Fill(int32_t frames)
{
    const int32_t channels = source->channels;
    scratch.assign(static_cast<size_t>(frames + guard) * channels, 0);
    int64_t got = 0;
    while (got < frames && !ended) {
        const int32_t n = source->Read(scratch.data() + got * channels, frames - static_cast<int32_t>(got));
        if (n < 0) {
            Log(name, "%s - the music stops.", source->reason);
            if (buffer) buffer->Stop();
            playing = false;
            return -1;
        }
        if (n == 0) {
            // The end: a loop goes on with the first frame, unless there is nothing to repeat.
            if (loop && sinceRewind > 0 && source->Rewind()) {
                sinceRewind = 0;
                continue;
            }
            ended = true;
            break;
        }
        got += n;
        sinceRewind += n;
    }

    const DWORD blockAlign = static_cast<DWORD>(BlockAlign());
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    const DWORD bytes = static_cast<DWORD>(frames + guard) * blockAlign;
    HRESULT locked = buffer->Lock(static_cast<DWORD>(writeFrame) * blockAlign, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    if (locked == DSERR_BUFFERLOST && buffer->Restore() == DS_OK)
        locked = buffer->Lock(static_cast<DWORD>(writeFrame) * blockAlign, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    if (locked != DS_OK) {
        Fail("IDirectSoundBuffer::Lock", locked);
        return -1;
    }
    const uint8_t* from = reinterpret_cast<const uint8_t*>(scratch.data());
    memcpy(first, from, std::min<DWORD>(firstBytes, bytes));
    if (second && secondBytes) memcpy(second, from + firstBytes, std::min<DWORD>(secondBytes, bytes - firstBytes));
    buffer->Unlock(first, firstBytes, second, secondBytes);
    writeFrame = (writeFrame + frames) % ring;
    return got;
}

// The ring written from its start with music from the source's position, and played.
bool Music::Stream::Start()
{
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    writeFrame = 0;
    const int64_t got = Fill(ring - guard);
    if (got < 0) return false;
    musicAhead = got;
    lastPlay = 0;
    lastTicks = Ticks();
    const HRESULT played = buffer->Play(0, 0, DSBPLAY_LOOPING);
    if (played != DS_OK) {
        Fail("IDirectSoundBuffer::Play", played);
        return false;
    }
    playing = true;
    return true;
}

void Music::Stream::Update()
{
    if (!playing || !buffer) return;
    DWORD playBytes = 0;
    const HRESULT position = buffer->GetCurrentPosition(&playBytes, nullptr);
    if (position != DS_OK) {
        Fail("IDirectSoundBuffer::GetCurrentPosition", position);
        return;
    }
    const int32_t play = static_cast<int32_t>(playBytes / static_cast<DWORD>(BlockAlign())) % ring;
    const int32_t advanced = (play - lastPlay + ring) % ring;
    const int64_t now = Ticks();
    const int64_t elapsed = (now - lastTicks) * source->rate / TicksPerSecond();
    const int32_t ahead = ring - guard;

    // Everything written has been played (and the ring may have gone round into older music):
    // music played once has ended; other music goes on from where its writing stopped.
    if (advanced > ahead || (advanced > 0 && elapsed >= ahead)) {
        if (ended) {
            buffer->Stop();
            playing = false;
            return;
        }
        Start();
        return;
    }
    musicAhead = std::max<int64_t>(0, musicAhead - advanced);
    if (ended && musicAhead == 0) {
        buffer->Stop();
        playing = false;
        return;
    }
    lastPlay = play;
    lastTicks = now;
    if (advanced == 0) return;
    const int64_t got = Fill(advanced);
    if (got > 0) musicAhead += got;
}

Music::Music() = default;

Music::~Music()
{
    Close();
}

bool Music::Open(const char* path)
{
    Close();
    auto opened = std::make_unique<Stream>();
    opened->name = path;
    // The format by the file's first bytes: "OggS" or "RIFF".
    char magic[4] = {};
    {
        File probe;
        const int32_t result = probe.Open(path, FILE_READ | RANDOM);
        if (result != FILE_OK) {
            Log(opened->name, result == FILE_NOTEXIST ? "the file does not exist - no music." : "the file cannot be opened - no music.");
            return false;
        }
        if (probe.ReadBytes(4, magic) != FILE_OK) memset(magic, 0, sizeof magic);
    }
    if (memcmp(magic, "OggS", 4) == 0) {
        auto ogg = std::make_unique<OggSource>();
        const bool ok = ogg->Open(path);
        opened->source = std::move(ogg);
        if (!ok) {
            Log(opened->name, "%s - no music.", opened->source->reason);
            return false;
        }
    } else if (memcmp(magic, "RIFF", 4) == 0) {
        auto wav = std::make_unique<WavSource>();
        const bool ok = wav->Open(path);
        opened->source = std::move(wav);
        if (!ok) {
            Log(opened->name, "%s - no music.", opened->source->reason);
            return false;
        }
    } else {
        Log(opened->name, "neither Ogg Vorbis nor WAV - no music.");
        return false;
    }
    if (opened->source->rate < DSBFREQUENCY_MIN || opened->source->rate > DSBFREQUENCY_MAX) {
        Log(opened->name, "a rate of %d Hz cannot be played (100..200000) - no music.", opened->source->rate);
        return false;
    }
    // Two seconds of ring, an eighth of a second of it silence.
    opened->ring = opened->source->rate * 2;
    opened->guard = opened->source->rate / 8;
    stream = std::move(opened);
    return true;
}

void Music::Close()
{
    if (stream) stream->Release();
    stream.reset();
}

bool Music::IsOpen() const
{
    return stream != nullptr;
}

int32_t Music::GetSampleRate() const
{
    return stream ? stream->source->rate : 0;
}

int32_t Music::GetChannels() const
{
    return stream ? stream->source->channels : 0;
}

int64_t Music::GetFrameCount() const
{
    return stream ? stream->source->frames : -1;
}

void ReleaseMusicBuffers()
{
    const std::vector<Music::Stream*> streams = Streams();
    for (Music::Stream* stream : streams) stream->Release();
}

bool RerEV::MusicPlay(Music* music, int32_t loop)
{
    if (!music || !music->stream) {
        debugLog.Write("Music: MusicPlay of a music that is not open (Open failed or was not called) - not played.\n", "");
        return false;
    }
    Music::Stream& s = *music->stream;
    if (!s.buffer) {
        if (!directSound) {
            Log(s.name, "no sound device - the music is not played.");
            return false;
        }
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(s.source->channels);
        format.nSamplesPerSec = static_cast<DWORD>(s.source->rate);
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(s.BlockAlign());
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        DSBUFFERDESC description = {};
        description.dwSize = sizeof(DSBUFFERDESC);
        description.dwFlags = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
        description.dwBufferBytes = static_cast<DWORD>(s.ring) * format.nBlockAlign;
        description.lpwfxFormat = &format;
        const HRESULT created = directSound->CreateSoundBuffer(&description, &s.buffer, nullptr);
        if (created != DS_OK) {
            s.buffer = nullptr;
            char line[200];
            DescribeFailedCall(line, sizeof line, "IDirectSound::CreateSoundBuffer", created);
            Log(s.name, "%s - the music is not played.", line);
            return false;
        }
        Streams().push_back(&s);
        ReleaseSoundListAtExit();
    }
    s.loop = loop != 0;
    s.ended = false;
    s.sinceRewind = 0;
    if (!s.source->Rewind()) {
        Log(s.name, "the file cannot be read from its start - the music is not played.");
        return false;
    }
    SetVolumeAndPan(s.buffer, s.volume, s.pan);
    return s.Start();
}

void RerEV::MusicStop(Music* music)
{
    if (!music || !music->stream || !music->stream->buffer) return;
    music->stream->buffer->Stop();
    music->stream->playing = false;
}

void RerEV::MusicVolume(Music* music, float volume, float pan)
{
    if (!music || !music->stream) return;
    Music::Stream& s = *music->stream;
    s.volume = volume;
    s.pan = pan;
    if (!s.buffer) return;
    SetVolumeAndPan(s.buffer, volume, pan);
}

bool RerEV::MusicPlaying(Music* music)
{
    return music && music->stream && music->stream->playing;
}

void RerEV::MusicUpdate()
{
    const std::vector<Music::Stream*> streams = Streams();
    for (Music::Stream* stream : streams) stream->Update();
}
