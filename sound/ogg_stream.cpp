/*
 * Decodes the first logical stream of an Ogg Vorbis file to interleaved 16-bit samples, with
 * libvorbisfile doing its input through callbacks on a File. Opening the file leads to Attach,
 * which sets up the decoder and fills in the format; reads then advance a frame position that
 * marks where the first stream ends. Rewinding goes through Attach again on the same open file.
 * Decoder, file and position share one State, so the check of the file's tail puts the file
 * position back when done.
 */
#include "ogg_stream.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <files/file.h>

struct OggStream::State {
    File file;
    int64_t size = 0;
    OggVorbis_File vorbis;
    // True while vorbis holds a decoder that ov_clear must release; a failed ov_open_callbacks
    // leaves it false.
    bool opened = false;
    int64_t position = 0; // frames of the first stream read so far
};

namespace {

// Follows fread: the result counts whole items of `size` bytes, and 0 means the end or a failure.
size_t ReadCallback(void* into, size_t size, size_t count, void* source)
{
    File& file = *static_cast<File*>(source);
    const int64_t want = static_cast<int64_t>(size) * static_cast<int64_t>(count);
    const int64_t at = file.Tell64();
    const int64_t total = file.Size();
    if (want <= 0 || at < 0 || total < 0 || at >= total) return 0;
    // Cut to what is left, so a request near the end is still served: 8500 bytes wanted with 1000
    // left reads 1000.
    const int64_t bytes = want < total - at ? want : total - at;
    if (bytes > INT32_MAX || file.ReadBytes(static_cast<int32_t>(bytes), into) != FILE_OK) return 0;
    return static_cast<size_t>(bytes / static_cast<int64_t>(size));
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    File& file = *static_cast<File*>(source);
    int64_t to = offset;
    if (whence == SEEK_CUR) to += file.Tell64();
    else if (whence == SEEK_END) to += file.Size();
    if (to < 0) return -1;
    return file.Seek64(to) == FILE_OK ? 0 : -1;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<File*>(source)->Tell64());
}

} // namespace

OggStream::OggStream() : state_(new State) {}

OggStream::~OggStream()
{
    // Must run before the members go, as the decoder still refers to the file.
    if (state_->opened) ov_clear(&state_->vorbis);
}

bool OggStream::Open(const char* path, bool* missing)
{
    *missing = false;
    const int32_t opened = state_->file.Open(path, FILE_READ | RANDOM);
    if (opened == FILE_NOTEXIST) {
        *missing = true;
        reason = "the file does not exist";
        return false;
    }
    if (opened != FILE_OK) {
        reason = "the file cannot be opened";
        return false;
    }
    state_->size = state_->file.Size();
    return Attach();
}

// libvorbisfile over the open file, from its first byte.
bool OggStream::Attach()
{
    if (state_->opened) ov_clear(&state_->vorbis);
    state_->opened = false;
    state_->position = 0;
    // The decoder parses headers from the current position, which after earlier reads is somewhere
    // inside the file.
    state_->file.Seek(0);
    // The null close callback leaves the File open after ov_clear, so Attach can use it again.
    const ov_callbacks callbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};
    const int result = ov_open_callbacks(&state_->file, &state_->vorbis, nullptr, 0, callbacks);
    if (result < 0) {
        reason = result == OV_ENOTVORBIS ? "not an Ogg Vorbis file (Opus, FLAC or another codec, or not Ogg)"
                 : result == OV_EVERSION ? "a Vorbis version that is not decoded"
                 : result == OV_EREAD    ? "the file cannot be read"
                                         : "the Ogg Vorbis headers are damaged or cut short";
        return false;
    }
    // Set before the checks below, so that a file refused by them still has its decoder released.
    state_->opened = true;
    const vorbis_info* info = ov_info(&state_->vorbis, 0);
    if (!info) {
        reason = "the Ogg Vorbis headers are damaged";
        return false;
    }
    channels = info->channels;
    rate = static_cast<int32_t>(info->rate);
    // Stream 0 only: the total of a chained file would include the later streams.
    frames = ov_pcm_total(&state_->vorbis, 0);
    if (frames < 0) frames = -1;
    if (channels < 1 || channels > 2) {
        reason = "more than two channels";
        return false;
    }
    // The open of a chained file leaves vorbisfile decoding its last stream: back to the first
    // byte (a raw seek; its sample-exact seek trips over damaged chained files).
    if (ov_streams(&state_->vorbis) > 1 && ov_raw_seek(&state_->vorbis, 0) != 0) {
        reason = "the first stream cannot be found again";
        return false;
    }
    return true;
}

int32_t OggStream::Read(int16_t* out, int32_t count)
{
    int32_t got = 0;
    while (got < count) {
        if (frames >= 0 && state_->position >= frames) break; // the first stream's end
        int64_t want = static_cast<int64_t>(count - got);
        if (frames >= 0 && want > frames - state_->position) want = frames - state_->position;
        // One call asks for at most 65536 bytes, which is 16384 stereo or 32768 mono frames;
        // ov_read may return fewer, hence the loop.
        const int bytes = static_cast<int>(want * channels * 2 > 65536 ? 65536 : want * channels * 2);
        int section = 0;
        const long read = ov_read(&state_->vorbis, reinterpret_cast<char*>(out + static_cast<int64_t>(got) * channels),
                                  bytes, 0, 2, 1, &section);
        if (read == 0) break;
        // Frames decoded by earlier passes of this call are not reported once an error turns up.
        if (read < 0) {
            reason = read == OV_HOLE ? "the stream is damaged (pages are missing or broken)" : "the stream is damaged";
            return -1;
        }
        // Matters most where frames is -1 and the position check cannot stop the loop.
        if (section != 0) break; // a chained file's later streams are not part of the sound
        const int32_t decoded = static_cast<int32_t>(read / (2 * channels));
        got += decoded;
        state_->position += decoded;
    }
    return got;
}

int64_t OggStream::FileSize() const
{
    return state_->size;
}

bool OggStream::Rewind()
{
    return Attach() && state_->position == 0;
}

// The file ends with the end of a page that closes its stream (the end-of-stream flag): a file
// cut short ends inside a page, or after a page that is not its stream's last.
bool OggStream::WholeFile() const
{
    if (!state_->opened) return false;
    // Header, full segment table and 255 segments of 255 bytes: 65307 bytes, so the tail is sure
    // to hold the whole last page.
    constexpr int64_t LARGEST_PAGE = 27 + 255 + 255 * 255;
    const int64_t from = state_->size > LARGEST_PAGE ? state_->size - LARGEST_PAGE : 0;
    std::vector<uint8_t> tail(static_cast<size_t>(state_->size - from));
    File& file = state_->file;
    const int64_t at = file.Tell64();
    const bool read = file.Seek64(from) == FILE_OK && file.ReadBytes(static_cast<int32_t>(tail.size()), tail.data()) == FILE_OK;
    file.Seek64(at);
    if (!read) return false;
    // Searches backwards from the last place a 27-byte header fits: in a tail of 100 bytes the
    // first i tried is 73.
    for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
        if (memcmp(&tail[i], "OggS", 4) != 0) continue;
        const size_t segments = tail[i + 26];
        if (i + 27 + segments > tail.size()) continue;
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k) body += tail[i + 27 + k];
        // "OggS" can also occur by chance inside a page's data, so only a page ending exactly at
        // the file's end decides.
        if (i + 27 + segments + body == tail.size()) return (tail[i + 5] & 0x04) != 0;
    }
    return false;
}
