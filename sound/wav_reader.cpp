// The WAV reader: SoundX::LoadWav (see soundx.h for what it accepts).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <windows.h>

#include <engine/debug_log.h>
#include <files/byte_order.h>
#include <files/file.h>

#include "pcm_samples.h"
#include "soundx.h"

namespace {

const char* const ERROR_CAPTION = "Zelvo Error";
const char* const NOT_FOUND_TEXT =
    ".WAV File Not Found: %s\n\nMake sure paths and names of WAV files are correct. If you started the game "
    "outside of Visual C++, make sure the executable is in the correct location to find sounds.";
const char* const FORMAT_INVALID_TEXT =
    ".WAV Format Invalid: \n\nInvalid WAV Format. Not all types of WAV files are supported. Try saving your WAV "
    "file with a different program, or with 'extra wav information' turned off.";

// What a DirectSound buffer can play: rates of DSBFREQUENCY_MIN..DSBFREQUENCY_MAX, at least
// DSBSIZE_MIN bytes.
constexpr uint32_t LOWEST_RATE = 100;
constexpr uint32_t HIGHEST_RATE = 200000;
constexpr size_t SMALLEST_BUFFER = 4;

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_MS_ADPCM = 2;
constexpr uint16_t FORMAT_IMA_ADPCM = 0x11;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_ALAW = 6;
constexpr uint16_t FORMAT_MULAW = 7;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// The sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE: the format code, then these 14 bytes.
const uint8_t GUID_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// One line in debug.txt that names the file.
void Log(const char* path, const char* format, ...)
{
    char what[300];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    char line[500];
    snprintf(line, sizeof line, "LoadWav: %s: %s\n", path, what);
    debugLog.Write(line, "");
}

[[noreturn]] void NotFound(const char* path)
{
    const int length = snprintf(nullptr, 0, NOT_FOUND_TEXT, path);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(&text[0], text.size(), NOT_FOUND_TEXT, path);
    MessageBoxA(nullptr, text.c_str(), ERROR_CAPTION, MB_OK);
    FatalEnd();
}

[[noreturn]] void FormatInvalid(const char* path, const char* reason)
{
    Log(path, "Format invalid: %s.", reason);
    MessageBoxA(nullptr, FORMAT_INVALID_TEXT, ERROR_CAPTION, MB_OK);
    FatalEnd();
}

// The file seen through a window of it: the chunk walk looks at a few bytes here and there, so
// only the samples, read straight into the sound's block, take memory in proportion to the file.
class Source {
public:
    Source(File& file, uint64_t size) : file_(file), size_(size) {}

    // The n bytes (64 at most) at `at`, which the caller has checked lie inside the file; valid
    // until the next call. Bytes that cannot be read come back as zeros.
    const uint8_t* At(uint64_t at, size_t n)
    {
        static const uint8_t NOTHING[64] = {};
        if (n > sizeof NOTHING || at > size_ || n > size_ - at) return NOTHING; // never past the file
        if (at < windowAt_ || at + n > windowAt_ + window_.size()) {
            windowAt_ = at;
            window_.assign(static_cast<size_t>(std::min<uint64_t>(WINDOW, size_ - at)), 0);
            if (file_.Seek64(static_cast<int64_t>(at)) != FILE_OK ||
                file_.ReadBytes(static_cast<int32_t>(window_.size()), window_.data()) != FILE_OK)
                std::fill(window_.begin(), window_.end(), 0);
        }
        return window_.data() + (at - windowAt_);
    }

    // `n` bytes from `at` into `out`; false when the file would not give them.
    bool Read(uint64_t at, size_t n, uint8_t* out)
    {
        windowAt_ = 0;
        window_.clear();
        return n == 0 || (file_.Seek64(static_cast<int64_t>(at)) == FILE_OK &&
                          file_.ReadBytes(static_cast<int32_t>(n), out) == FILE_OK);
    }

private:
    static constexpr uint64_t WINDOW = 1 << 16;
    File& file_;
    uint64_t size_;
    std::vector<uint8_t> window_;
    uint64_t windowAt_ = 0;
};

bool PlausibleId(const uint8_t* id)
{
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7E) return false;
    return true;
}

// G.711 expansions to 16-bit linear samples (as sox and every telephone do them).
int16_t MuLaw(uint8_t code)
{
    code = static_cast<uint8_t>(~code);
    const int exponent = (code >> 4) & 7;
    const int magnitude = ((((code & 0x0F) << 3) + 0x84) << exponent) - 0x84;
    return static_cast<int16_t>(code & 0x80 ? -magnitude : magnitude);
}

int16_t ALaw(uint8_t code)
{
    code ^= 0x55;
    const int exponent = (code >> 4) & 7;
    int magnitude = (code & 0x0F) << 4;
    magnitude = exponent == 0 ? magnitude + 8 : (magnitude + 0x108) << (exponent - 1);
    return static_cast<int16_t>(code & 0x80 ? magnitude : -magnitude);
}

struct Format {
    uint16_t code = 0;     // FORMAT_PCM, FORMAT_FLOAT, FORMAT_ALAW, FORMAT_MULAW (extensible resolved)
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t align = 0;    // bytes of one frame as the file says
    uint16_t bits = 0;     // bits of each sample's container
    // What the sound keeps.
    uint16_t keptBits = 0;
    bool asStored = false; // 8- or 16-bit PCM whose frames are kept exactly as stored
    int32_t sampleBytes = 0;
    int32_t frameBytes = 0; // bytes of a frame in the file (of a block, for ADPCM)
    bool lowJustified = false; // PCM in wider containers: the samples sit in the low bytes
    // ADPCM: frames of a whole block, and MS ADPCM's predictor coefficients.
    int32_t samplesPerBlock = 0;
    std::vector<int16_t> coefficients; // pairs
};

bool Adpcm(const Format& f)
{
    return f.code == FORMAT_MS_ADPCM || f.code == FORMAT_IMA_ADPCM;
}

// The bytes of one block's header, per channel.
int32_t AdpcmHeader(const Format& f)
{
    return (f.code == FORMAT_MS_ADPCM ? 7 : 4) * f.channels;
}

// Frames a block of `bytes` bytes can hold: the header's (two for MS ADPCM, one for IMA), then
// two per byte of each channel.
int32_t AdpcmFramesIn(const Format& f, size_t bytes)
{
    const int32_t header = AdpcmHeader(f);
    if (bytes < static_cast<size_t>(header)) return 0;
    const size_t rest = bytes - static_cast<size_t>(header);
    const int64_t frames = f.code == FORMAT_MS_ADPCM ? 2 + static_cast<int64_t>(rest * 2 / f.channels)
                                                     : 1 + static_cast<int64_t>(rest / (4u * f.channels)) * 8;
    return static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX));
}

// ... and does hold: at most a whole block's.
int32_t AdpcmBlockFrames(const Format& f, size_t bytes)
{
    return std::min(AdpcmFramesIn(f, bytes), f.samplesPerBlock);
}

int16_t Clamp16(int32_t v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// One MS ADPCM block: per channel a predictor, a delta, the second and the first sample (in
// that order in time: sample 2 plays first); then a nibble per sample, high nibble first,
// channels in turn. False for a predictor the file has no coefficients for.
bool DecodeMsBlock(const Format& f, const uint8_t* in, int32_t frames, int16_t* out)
{
    static const int32_t ADAPTATION[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
    const int32_t ch = f.channels;
    const auto s16 = [](const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); };
    int32_t coef1[2], coef2[2], delta[2], sample1[2], sample2[2];
    for (int32_t c = 0; c < ch; ++c) {
        const size_t predictor = in[c];
        if (predictor * 2 + 1 >= f.coefficients.size()) return false;
        coef1[c] = f.coefficients[predictor * 2];
        coef2[c] = f.coefficients[predictor * 2 + 1];
        delta[c] = s16(in + ch + 2 * c);
        sample1[c] = s16(in + 3 * ch + 2 * c);
        sample2[c] = s16(in + 5 * ch + 2 * c);
    }
    for (int32_t c = 0; c < ch && frames > 0; ++c) out[c] = static_cast<int16_t>(sample2[c]);
    for (int32_t c = 0; c < ch && frames > 1; ++c) out[ch + c] = static_cast<int16_t>(sample1[c]);
    const uint8_t* nibbles = in + 7 * ch;
    for (int64_t i = 0, n = static_cast<int64_t>(std::max(frames - 2, 0)) * ch; i < n; ++i) {
        const int32_t c = static_cast<int32_t>(i % ch);
        const uint32_t code = (i & 1) ? nibbles[i / 2] & 0x0F : nibbles[i / 2] >> 4;
        const int32_t signedCode = static_cast<int32_t>(code) - ((code & 8) << 1);
        // In 64 bits: a broken file's delta may grow past what 32 bits hold (a real one's never
        // does, and it gets the same samples either way).
        const int64_t predicted = (int64_t{sample1[c]} * coef1[c] + int64_t{sample2[c]} * coef2[c]) >> 8;
        const int16_t sample = static_cast<int16_t>(std::clamp<int64_t>(predicted + int64_t{signedCode} * delta[c], -32768, 32767));
        sample2[c] = sample1[c];
        sample1[c] = sample;
        delta[c] = static_cast<int32_t>(std::clamp<int64_t>((int64_t{ADAPTATION[code]} * delta[c]) >> 8, 16, int64_t{1} << 24));
        out[2 * ch + i] = sample;
    }
    return true;
}

// One IMA ADPCM block: per channel a first sample and a step index; then, for each channel in
// turn, four bytes of eight samples, low nibble first.
void DecodeImaBlock(const Format& f, const uint8_t* in, int32_t frames, int16_t* out)
{
    static const int32_t STEPS[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,    31,
        34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,   130,   143,
        157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,   544,   598,   658,
        724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,
        3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487, 12635, 13899,
        15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int32_t INDEX_STEP[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
    const int32_t ch = f.channels;
    for (int32_t c = 0; c < ch; ++c) {
        const uint8_t* head = in + 4 * c;
        int32_t predicted = static_cast<int16_t>(head[0] | head[1] << 8);
        int32_t index = std::min<int32_t>(head[2], 88);
        if (frames > 0) out[c] = static_cast<int16_t>(predicted);
        for (int32_t k = 1; k < frames; ++k) {
            const int32_t n = k - 1;              // the channel's nth nibble
            const uint8_t byte = in[4 * ch + (n / 8) * 4 * ch + 4 * c + (n % 8) / 2];
            const int32_t code = (n & 1) ? byte >> 4 : byte & 0x0F;
            const int32_t step = STEPS[index];
            int32_t difference = step >> 3;
            if (code & 4) difference += step;
            if (code & 2) difference += step >> 1;
            if (code & 1) difference += step >> 2;
            predicted = Clamp16(code & 8 ? predicted - difference : predicted + difference);
            index = std::clamp(index + INDEX_STEP[code], 0, 88);
            out[static_cast<size_t>(k) * ch + c] = static_cast<int16_t>(predicted);
        }
    }
}


// `count` frames as the file stores them, from `in`, into the sound's 8- or 16-bit samples,
// from frame `first` on.
void Convert(const Format& f, const uint8_t* in, int32_t count, uint8_t* block, int32_t first)
{
    if (f.keptBits == 8) {
        for (int32_t i = 0; i < count; ++i)
            memcpy(block + static_cast<size_t>(first + i) * f.channels, in + static_cast<size_t>(i) * f.frameBytes, f.channels);
        return;
    }
    int16_t* out = reinterpret_cast<int16_t*>(block) + static_cast<size_t>(first) * f.channels;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* frame = in + static_cast<size_t>(i) * f.frameBytes;
        for (int32_t c = 0; c < f.channels; ++c) {
            const uint8_t* s = frame + c * f.sampleBytes;
            int16_t v = 0;
            if (f.code == FORMAT_MULAW) {
                v = MuLaw(*s);
            } else if (f.code == FORMAT_ALAW) {
                v = ALaw(*s);
            } else if (f.code == FORMAT_FLOAT) {
                v = pcm::FloatSampleTo16(s, f.sampleBytes);
            } else {
                // In a wider container the sample is its top bytes, or its low ones where the
                // writer put it there.
                v = pcm::IntegerSampleTo16(s, f.lowJustified ? f.bits / 8 : f.sampleBytes);
            }
            // Stored little-endian, as 16-bit samples in a file are.
            uint8_t* o = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(i) * f.channels + c);
            o[0] = static_cast<uint8_t>(static_cast<uint16_t>(v));
            o[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        }
    }
}

// Samples narrower than their containers (24 bits in 4 bytes under a plain PCM format) are
// left-justified by the rule of the extensible format, and the bytes below them are 0; some
// writers put them in the low bytes instead, sign-extended. The samples tell which.
bool FindJustification(Source& source, size_t dataAt, int32_t frames, Format* f)
{
    const int32_t used = f->bits / 8, pad = f->sampleBytes - used;
    const int32_t chunk = std::max<int32_t>(1, (1 << 16) / f->frameBytes);
    std::vector<uint8_t> in(static_cast<size_t>(chunk) * f->frameBytes);
    bool lowBytesZero = true, signExtended = true;
    for (int32_t first = 0; first < frames && (lowBytesZero || signExtended); first += chunk) {
        const int32_t count = std::min(chunk, frames - first);
        if (!source.Read(dataAt + static_cast<size_t>(first) * f->frameBytes, static_cast<size_t>(count) * f->frameBytes, in.data()))
            return false;
        for (int32_t i = 0; i < count; ++i)
            for (int32_t c = 0; c < f->channels; ++c) {
                const uint8_t* sample = in.data() + static_cast<size_t>(i) * f->frameBytes + c * f->sampleBytes;
                const uint8_t extension = sample[used - 1] & 0x80 ? 0xFF : 0x00;
                for (int32_t k = 0; k < pad; ++k) {
                    lowBytesZero = lowBytesZero && sample[k] == 0;
                    signExtended = signExtended && sample[used + k] == extension;
                }
            }
    }
    f->lowJustified = !lowBytesZero && signExtended;
    return true;
}

} // namespace

bool SoundX::LoadWav(const char* path)
{
    File file;
    ByteOrder order;
    order.SetOrder(0);
    const int32_t opened = file.Open(path, FILE_READ | RANDOM);
    if (opened == FILE_NOTEXIST) NotFound(path);
    if (opened != FILE_OK) {
        Log(path, "the file cannot be opened - not loaded.");
        return false;
    }
    const int64_t fileSize = file.Size();
    if (fileSize < 0) FormatInvalid(path, "the file cannot be read");
    // A sound holds at most 2^31 - 1 bytes.
    if (fileSize > INT32_MAX) FormatInvalid(path, "files of 2 GiB and more are not read");

    const size_t size = static_cast<size_t>(fileSize);
    Source source(file, size);
    const auto at4 = [&](size_t at) { return source.At(at, 4); };
    const auto u16 = [&](size_t at) {
        uint16_t raw;
        memcpy(&raw, source.At(at, 2), 2);
        return order.ReadUS(raw);
    };
    const auto u32 = [&](size_t at) {
        uint32_t raw;
        memcpy(&raw, source.At(at, 4), 4);
        return order.ReadUL(raw);
    };

    if (size < 12) FormatInvalid(path, "the file ends inside its RIFF header");
    if (memcmp(at4(0), "RIFF", 4) != 0) {
        FormatInvalid(path, memcmp(at4(0), "RIFX", 4) == 0   ? "RIFX (big-endian) files are not read"
                            : memcmp(at4(0), "RF64", 4) == 0 ? "RF64 files are not read"
                                                        : "no RIFF header");
    }
    if (memcmp(at4(8), "WAVE", 4) != 0) FormatInvalid(path, "the RIFF form is not WAVE");

    // The format chunk: the first chunk, or the first after chunks that come before it
    // (JUNK, bext, LIST), walked by their sizes.
    size_t at = 12;
    for (;;) {
        if (at + 8 > size) FormatInvalid(path, "no \"fmt \" chunk, or the file ends inside it");
        if (memcmp(at4(at), "fmt ", 4) == 0) break;
        if (memcmp(at4(at), "data", 4) == 0 || !PlausibleId(at4(at))) FormatInvalid(path, "the \"fmt \" chunk is not where expected");
        const uint64_t next = at + 8 + uint64_t{u32(at + 4)} + (u32(at + 4) & 1);
        if (next > size) FormatInvalid(path, "a chunk before \"fmt \" runs past the end of the file");
        at = static_cast<size_t>(next);
    }
    const uint32_t formatSize = u32(at + 4);
    const size_t formatAt = at + 8;
    if (formatAt + 2 > size) FormatInvalid(path, "the file ends inside the \"fmt \" chunk");
    const uint16_t tag = u16(formatAt);
    if (tag != FORMAT_PCM && tag != FORMAT_FLOAT && tag != FORMAT_ALAW && tag != FORMAT_MULAW && tag != FORMAT_EXTENSIBLE &&
        tag != FORMAT_MS_ADPCM && tag != FORMAT_IMA_ADPCM) {
        Log(path, "format %u (not PCM) is not decoded - not loaded.", tag);
        return false;
    }
    // Sixteen format bytes are needed: a chunk that claims fewer, or a file that ends before
    // them, is malformed.
    if (formatAt + 16 > size) FormatInvalid(path, "the file ends inside the \"fmt \" chunk");
    if (formatSize < 16) FormatInvalid(path, "the \"fmt \" chunk is shorter than 16 bytes");
    if (uint64_t{formatAt} + formatSize > size) FormatInvalid(path, "the \"fmt \" chunk runs past the end of the file");

    Format f;
    f.code = tag;
    f.channels = u16(formatAt + 2);
    f.rate = u32(formatAt + 4);
    f.align = u16(formatAt + 12);
    f.bits = u16(formatAt + 14);
    if (tag == FORMAT_EXTENSIBLE) {
        // cbSize 22: valid bits, channel mask, sub-format GUID.
        if (formatSize < 40 || u16(formatAt + 16) < 22) FormatInvalid(path, "an extensible \"fmt \" chunk without its sub-format");
        const uint16_t sub = u16(formatAt + 24);
        if (memcmp(source.At(formatAt + 26, sizeof GUID_TAIL), GUID_TAIL, sizeof GUID_TAIL) != 0 || (sub != FORMAT_PCM && sub != FORMAT_FLOAT)) {
            Log(path, "extensible format with sub-format %u is not decoded - not loaded.", sub);
            return false;
        }
        f.code = sub;
    }
    if (f.channels == 0 || f.rate == 0 || (f.bits < 8 && !Adpcm(f))) FormatInvalid(path, "no channels, a rate of 0 or fewer than 8 bits");
    if (f.rate > INT32_MAX) FormatInvalid(path, "a rate past 2^31");

    // What the engine keeps, or why not.
    const char* refused = nullptr;
    if (f.channels > 2) refused = "more than two channels";
    else if (f.code == FORMAT_PCM && f.bits % 8 != 0) refused = "PCM samples of a size that is not whole bytes";
    else if (f.code == FORMAT_PCM && f.bits > 32) refused = "PCM samples wider than 32 bits";
    else if (f.code == FORMAT_FLOAT && f.bits != 32 && f.bits != 64) refused = "floating-point samples other than 32 or 64 bits";
    else if ((f.code == FORMAT_ALAW || f.code == FORMAT_MULAW) && f.bits != 8) refused = "A-law or mu-law samples other than 8 bits";
    if (refused) {
        Log(path, "%s (%u channels, %u bits) - not loaded.", refused, f.channels, f.bits);
        return false;
    }

    if (Adpcm(f)) {
        // cbSize and the frames of a block; for MS ADPCM the coefficient pairs after them.
        const char* bad = nullptr;
        if (f.bits != 4) bad = "ADPCM of other than 4 bits a sample";
        else if (formatSize < 20) bad = "an ADPCM \"fmt \" chunk without its frames a block";
        else if (f.align <= AdpcmHeader(f)) bad = "ADPCM blocks too short for their header";
        if (!bad && f.code == FORMAT_MS_ADPCM) {
            const uint32_t pairs = formatSize >= 22 ? u16(formatAt + 20) : 0;
            if (pairs == 0 || formatSize < 22 + 4 * pairs) {
                bad = "MS ADPCM without its coefficients";
            } else {
                for (uint32_t i = 0; i < 2 * pairs; ++i) f.coefficients.push_back(static_cast<int16_t>(u16(formatAt + 22 + 2 * i)));
            }
        }
        if (bad) {
            Log(path, "%s (format %u, %u channels, %u bits) - not loaded.", bad, f.code, f.channels, f.bits);
            return false;
        }
        const int32_t whole = AdpcmFramesIn(f, f.align);
        const int32_t told = u16(formatAt + 18);
        f.samplesPerBlock = told > 0 && told <= whole ? told : whole;
        f.frameBytes = f.align;
        f.keptBits = 16;
    } else {
        f.sampleBytes = f.bits / 8;
        const int32_t packed = f.sampleBytes * f.channels;
        // Frames are as long as the block alignment says, unless it is too short for the
        // samples. Integer samples of 16 bits and more in wider containers (24 bits in 4
        // bytes, as some writers put them in a plain PCM format) take the container's size
        // from the block alignment.
        f.frameBytes = f.align >= packed ? f.align : packed;
        if (f.code == FORMAT_PCM && f.bits > 8 && f.align > packed && f.align % f.channels == 0 && f.align / f.channels <= 4)
            f.sampleBytes = f.align / f.channels;
        f.asStored = f.code == FORMAT_PCM && f.bits <= 16 && f.frameBytes == packed;
        f.keptBits = f.code == FORMAT_PCM && f.bits == 8 ? 8 : 16;
    }

    // The chunks after the format chunk, walked by their sizes (a pad byte after an odd size);
    // the first "data" chunk holds the samples. Where a size runs past the end of the file,
    // the older four-byte scan takes over.
    const size_t afterFormat = formatAt + formatSize;
    size_t dataAt = 0, dataBytes = 0;
    bool found = false, walked = true;
    // A "fact" chunk gives a compressed sound's length in frames: its last block is padded.
    int64_t factFrames = -1;
    at = afterFormat + (formatSize & 1);
    if (at > size || (formatSize & 1 && at + 8 <= size && !PlausibleId(at4(at)) && PlausibleId(at4(at - 1)))) at = afterFormat;
    while (at + 8 <= size) {
        const uint32_t chunkSize = u32(at + 4);
        if (memcmp(at4(at), "data", 4) == 0) {
            dataAt = at + 8;
            dataBytes = std::min<uint64_t>(chunkSize, size - dataAt); // what is there of it
            found = true;
            break;
        }
        const uint64_t end = at + 8 + uint64_t{chunkSize};
        if (end > size) {
            walked = false;
            break;
        }
        if (memcmp(at4(at), "fact", 4) == 0 && chunkSize >= 4) factFrames = u32(at + 8);
        at = static_cast<size_t>(end);
        // The pad byte, unless the writer left it out and the next chunk starts right here.
        if ((chunkSize & 1) && at < size && !(at + 8 <= size && !PlausibleId(at4(at + 1)) && PlausibleId(at4(at)))) ++at;
    }
    if (!walked) {
        Log(path, "(Warning only) chunk sizes run past the end of the file; looked for \"data\" four bytes at a time.");
        at = afterFormat;
        while (at + 4 <= size) {
            if (memcmp(at4(at), "data", 4) == 0) {
                if (at + 8 > size) break;
                const uint32_t claimed = u32(at + 4);
                dataAt = at + 8;
                dataBytes = std::min<uint64_t>(claimed, size - dataAt);
                found = true;
                at = dataAt + dataBytes; // a later "data" chunk replaces this one
            } else if (memcmp(at4(at), "fact", 4) == 0) {
                at += 12;
            } else {
                at += 4;
            }
        }
    }

    // What loads must play: a rate DirectSound plays, frames of a sensible size, and samples
    // enough for a playback buffer. Refused here, the sound stays as it was.
    const char* unplayable = nullptr;
    if (f.rate < LOWEST_RATE || f.rate > HIGHEST_RATE) unplayable = "a rate that cannot be played (100 to 200000 Hz)";
    else if (!Adpcm(f) && f.align > static_cast<uint32_t>(f.channels) * 8) unplayable = "a block alignment wider than any sample frame";
    const size_t bytesIn = found ? std::min<size_t>(dataBytes, INT32_MAX) : 0;
    int64_t frameTotal = found ? static_cast<int64_t>(bytesIn / static_cast<size_t>(f.frameBytes)) : 0;
    if (found && Adpcm(f)) {
        frameTotal = frameTotal * f.samplesPerBlock + AdpcmBlockFrames(f, bytesIn % f.frameBytes);
        if (factFrames >= 0 && factFrames < frameTotal) frameTotal = factFrames;
    }
    // A sound holds at most 2^31 - 1 bytes of samples.
    const int32_t frames = static_cast<int32_t>(std::min<int64_t>(frameTotal, INT32_MAX / 4));
    const size_t keep = !found ? 0 : f.asStored ? bytesIn : static_cast<size_t>(frames) * f.channels * (f.keptBits / 8);
    if (!unplayable && found && (frames == 0 || keep < SMALLEST_BUFFER)) unplayable = "a \"data\" chunk without samples enough to play";
    if (unplayable) {
        Log(path, "%s (%u Hz, block alignment %u, %u bytes of samples) - not loaded.", unplayable, f.rate, f.align, static_cast<unsigned>(bytesIn));
        return false;
    }

    // The format is taken whether or not samples follow; without samples the sound keeps the
    // ones it had.
    uint8_t* block = nullptr;
    int32_t kept = frames;
    if (found) {
        block = new (std::nothrow) uint8_t[keep];
        if (!block) {
            Log(path, "no memory for %u bytes of samples - not loaded.", static_cast<unsigned>(keep));
            return false;
        }
        bool read = true;
        if (f.code == FORMAT_PCM && f.sampleBytes > f.bits / 8) read = FindJustification(source, dataAt, frames, &f);
        if (f.asStored) {
            // Straight into the sound's block: a large file takes its own size once, not twice.
            read = source.Read(dataAt, keep, block);
        } else if (Adpcm(f)) {
            std::vector<uint8_t> in(static_cast<size_t>(f.frameBytes));
            int16_t* out = reinterpret_cast<int16_t*>(block);
            for (int32_t first = 0; first < frames && read;) {
                const size_t at = dataAt + static_cast<size_t>(first / f.samplesPerBlock) * f.frameBytes;
                const size_t bytes = std::min<size_t>(f.frameBytes, dataAt + bytesIn - at);
                const int32_t count = std::min(AdpcmBlockFrames(f, bytes), frames - first);
                read = source.Read(at, bytes, in.data());
                if (read && f.code == FORMAT_MS_ADPCM && !DecodeMsBlock(f, in.data(), count, out + static_cast<size_t>(first) * f.channels)) {
                    // A block that names a predictor the file has none for ends the sound there.
                    Log(path, "(Warning only) an MS ADPCM block with an unknown predictor; the sound ends before it.");
                    kept = first;
                    break;
                }
                if (read && f.code == FORMAT_IMA_ADPCM) DecodeImaBlock(f, in.data(), count, out + static_cast<size_t>(first) * f.channels);
                first += count;
                if (count == 0) break;
            }
        } else {
            const int32_t chunk = std::max<int32_t>(1, (1 << 16) / f.frameBytes);
            std::vector<uint8_t> in(static_cast<size_t>(chunk) * f.frameBytes);
            for (int32_t first = 0; first < frames && read; first += chunk) {
                const int32_t count = std::min(chunk, frames - first);
                read = source.Read(dataAt + static_cast<size_t>(first) * f.frameBytes, static_cast<size_t>(count) * f.frameBytes, in.data());
                if (read) Convert(f, in.data(), count, block, first);
            }
        }
        if (!read) {
            delete[] block;
            FormatInvalid(path, "the samples cannot be read");
        }
        if (static_cast<size_t>(kept) * f.channels * (f.keptBits / 8) < SMALLEST_BUFFER) {
            delete[] block;
            Log(path, "no samples could be decoded - not loaded.");
            return false;
        }
    }
    channels = f.channels;
    sampleRate = static_cast<int32_t>(f.rate);
    sampleBits = f.keptBits;
    if (found) {
        delete[] data;
        data = block;
        byteCount = static_cast<int32_t>(f.asStored ? keep : static_cast<size_t>(kept) * f.channels * (f.keptBits / 8));
        frameCount = f.asStored ? static_cast<int32_t>(keep / static_cast<size_t>(f.frameBytes)) : kept;
        duration = static_cast<float>(frameCount) / static_cast<float>(sampleRate);
    }
    dirty = true;
    ConvertToChosenFormat(this);
    return true;
}
