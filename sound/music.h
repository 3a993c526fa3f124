// music.h: music streamed from an Ogg Vorbis or WAV file, never whole in memory.
//
//   Music tune;
//   if (tune.Open("tune.ogg")) Zelvo.MusicPlay(&tune, 1);  // 1: over and over; 0: once
//   Zelvo.MusicVolume(&tune, 0.8f, 0.0f);                  // SoundPlay's volume and pan
//   ...
//   Zelvo.ViewUpdate();                                    // also keeps the music fed
//   Zelvo.MusicStop(&tune);                                // MusicPlay starts it over
//
// Open reads the file's header and keeps the file open; the samples are decoded as they are
// played. Ogg Vorbis files play their first stream; WAV files of PCM (8, 16, 24 or 32 bits) or
// floating point (32 or 64 bits), mono or stereo, 100..200000 Hz. A missing or unreadable file,
// and any other format, make Open return false with a debug.txt line ("Music: NAME: ...");
// the game goes on without music.
//
// Playing: a looping DirectSound buffer of two seconds in the music's own format (16-bit, the
// file's channels and rate; music takes no part in the sounds' shared format), refilled on the
// main thread by every ViewUpdate (or MusicUpdate) as its play cursor moves. The newest part
// written is followed by an eighth of a second of silence, so a late frame is heard as a short
// gap and never as stale music. A loop is sample-exact: the last frame is followed by the first.
// A frame may come 1.8 s late without a break in the music; after a longer stop (a message
// box, a hidden browser tab) the music goes on from the last part written, not from the stale
// audio the buffer was still playing. A stream that becomes unreadable while playing stops,
// with a debug.txt line. The buffer is released by MusicStop, by Close or the destructor, and
// with the engine's sounds at exit.
#ifndef ZELVO_SOUND_MUSIC_H
#define ZELVO_SOUND_MUSIC_H

#include <cstdint>
#include <memory>

class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // True when the file is open for streaming (see above); false, the music closed, otherwise.
    bool Open(const char* path);
    // Stops the music and closes its file.
    void Close();
    bool IsOpen() const;

    int32_t GetSampleRate() const;  // 0 while closed
    int32_t GetChannels() const;
    int64_t GetFrameCount() const;  // -1 where the file does not say

    // The engine's side (RerEV::MusicPlay and the rest, sound/music.cpp).
    struct Stream;
    std::unique_ptr<Stream> stream;
};

// Releases the buffers of all music (ReleaseSoundList calls it before the DirectSound object
// goes); the music stays open and MusicPlay makes a new buffer.
void ReleaseMusicBuffers();

#endif
