// ogg_stream.h: the first Vorbis stream of an Ogg file, decoded piece by piece to 16-bit PCM
// through libvorbisfile, read through File. SoundX::LoadOgg decodes it whole; Music streams it.
#ifndef ZELVO_SOUND_OGG_STREAM_H
#define ZELVO_SOUND_OGG_STREAM_H

#include <cstdint>
#include <memory>

class OggStream {
public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Opens the file's first stream. False with `reason` set (a sentence without its full
    // stop) when it is not Ogg Vorbis, is damaged, or has more than two channels; `missing`
    // tells a file that does not exist from one that cannot be read.
    bool Open(const char* path, bool* missing);
    const char* reason = "";

    int32_t channels = 0;
    int32_t rate = 0;
    int64_t frames = 0; // of the first stream; -1 where the file cannot tell

    // Up to `count` frames, interleaved; 0 at the end of the first stream, -1 for a damaged
    // stream (reason then says how).
    int32_t Read(int16_t* out, int32_t count);
    // Back to the first frame: the file opened again (libvorbisfile's seeking can leave its
    // buffers when a damaged chained file is sought in); false where it cannot.
    bool Rewind();
    int64_t FileSize() const;
    // Whether every byte of the file belongs to a whole Ogg page: false for a file cut short.
    bool WholeFile() const;

private:
    bool Attach();
    struct State;
    std::unique_ptr<State> state_;
};

#endif
