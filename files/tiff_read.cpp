// The TIFF reader: the header, the directory and its entries, what the picture is and whether
// it can be shown, and its strips or tiles decoded row by row (tiff_decoders.h).
#include "tiff_codec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include <engine/debug_log.h>

#include "tiff_tags.h"

using namespace zelvo::tiff;

namespace {

const char* const NOT_FOUND_TEXT =
    ".TIF File Not Found: %s\n\nMake sure paths and names of TIF images are correct. If you started the game "
    "outside of Visual C++, make sure the executable is in the correct location to find images.";
const char* const COMPRESSED_TEXT =
    "TIF Load Error: LZW Compression not supported.\n\nZelvo does not support LZW compressed TIF images. Save "
    "your TIF image again and be sure that the LZW compression option is turned off.\n";
const char* const ERROR_CAPTION = "Zelvo Error";

uint16_t Raw16(const uint8_t* bytes)
{
    uint16_t raw;
    memcpy(&raw, bytes, 2);
    return raw;
}

uint32_t Raw32(const uint8_t* bytes)
{
    uint32_t raw;
    memcpy(&raw, bytes, 4);
    return raw;
}

} // namespace

TiffCodec::TiffCodec() : TiffCodec(nullptr)
{
}

TiffCodec::TiffCodec(Image* boundImage) : image(boundImage), done(0)
{
    fileName[0] = '\0';
    ResetFields();
}

TiffCodec::~TiffCodec()
{
    image = nullptr;
}

void TiffCodec::ResetFields()
{
    width = height = 0;
    imageFormat = 0;
    mode = TIFF_BILEVEL;
    bitDepth = 0;
    hasAlpha = 0;
    samplesPerPixel = 0;
    bitsOffset = 0;
    redSampleBits = greenSampleBits = blueSampleBits = alphaSampleBits = 0;
    greySampleBits = 0;
    compression = 1;
    photometric = 0;
    stripCount = 0;
    stripOffsets = 0;
    stripByteCounts = 0;
    rowsPerStrip = 0;
    rowBytes = 0;
    fileSize = 0;
    bitsValues = offsetValues = countValues = colourMapValues = sampleFormatValues = Values{};
    tileOffsetValues = tileCountValues = extraValues = Values{};
    big = false;
    associatedAlpha = false;
    sawRowsPerStrip = sawPhotometric = sawExtraSamples = false;
    samplesTag = 0;
    planar = predictor = fillOrder = 1;
    tileWidth = tileLength = 0;
    rowsMissing = false;
    storedBytesRead = 0;
    missingReason = nullptr;
    samples = sampleBitCount = colourSamples = chunkSamples = 0;
    tiled = false;
    chunkWidth = chunkRows = stripRows = 0;
}

void TiffCodec::LoadImage(const char* name, Image* target, int32_t purpose)
{
    Load(name, target);
    if (target) target->SetPurpose(purpose);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool TiffCodec::Read16(uint16_t* value)
{
    uint16_t raw = 0;
    if (file.Read16(&raw) != FILE_OK) return false;
    *value = byteOrder.ReadUS(raw);
    return true;
}

bool TiffCodec::Read32(uint32_t* value)
{
    uint32_t raw = 0;
    if (file.Read32(&raw) != FILE_OK) return false;
    *value = byteOrder.ReadUL(raw);
    return true;
}

// An offset: 32 bits in a classic file, 64 in a BigTIFF one.
bool TiffCodec::ReadOffset(uint64_t* value)
{
    if (big) return Read64(value);
    uint32_t classic = 0;
    if (!Read32(&classic)) return false;
    *value = classic;
    return true;
}

bool TiffCodec::Read64(uint64_t* value)
{
    uint8_t raw[8];
    if (file.ReadBytes(8, raw) != FILE_OK) return false;
    *value = Value64(raw);
    return true;
}

// Eight bytes in the file's order.
uint64_t TiffCodec::Value64(const uint8_t* bytes) const
{
    ByteOrder order = byteOrder;
    const uint64_t first = order.ReadUL(Raw32(bytes)), second = order.ReadUL(Raw32(bytes + 4));
    return byteOrder.order == 0 ? second << 32 | first : first << 32 | second;
}

// Where an entry's values lie when its value field cannot hold them.
uint64_t TiffCodec::WhereValuesAre(const Values& values) const
{
    ByteOrder order = byteOrder;
    return big ? Value64(values.field) : order.ReadUL(Raw32(values.field));
}

bool TiffCodec::Fits(uint64_t offset, uint64_t bytes) const
{
    return offset <= static_cast<uint64_t>(fileSize) && bytes <= static_cast<uint64_t>(fileSize) - offset;
}

// "Load:Tiff: NAME: what happened" and the ending, for the debug.txt line and its echoes.
static void FormatReport(char (&line)[450], const char* fileName, const char* ending, const char* format,
                         va_list arguments)
{
    char what[300];
    vsnprintf(what, sizeof what, format, arguments);
    snprintf(line, sizeof line, "Load:Tiff: %s: %s%s\n", fileName, what, ending);
}

// One line in debug.txt that names the file.
void TiffCodec::Log(const char* format, ...)
{
    char line[450];
    va_list arguments;
    va_start(arguments, format);
    FormatReport(line, fileName, "", format, arguments);
    va_end(arguments);
    debugLog.Write(line, "");
}

// A file the reader will not decode: the same line in debug.txt and on standard output.
void TiffCodec::Refuse(const char* format, ...)
{
    char line[450];
    va_list arguments;
    va_start(arguments, format);
    FormatReport(line, fileName, " - not loaded.", format, arguments);
    va_end(arguments);
    debugLog.Write(line, "");
    fputs(line, stdout);
}

void TiffCodec::Corrupted(const char* reason)
{
    Log("File is corrupted, or is not a .TIFF file (%s).", reason);
    printf("Load:Tiff: File is corrupted, or is not a .TIFF file.\n");
    file.Close();
    FatalEnd();
}

// The values of an entry, at most `most` of them: SHORT or LONG (BYTE for a few tags), in the
// value field when they fit there, else where it points. Values outside the file are not read:
// the list then ends early.
std::vector<uint32_t> TiffCodec::ReadValues(const Values& values, uint64_t most)
{
    std::vector<uint32_t> list;
    if (!values.seen) return list;
    const uint32_t size = values.type == TYPE_SHORT ? 2 : values.type == TYPE_LONG ? 4 : values.type == TYPE_BYTE ? 1
                        : (values.type == TYPE_LONG8 || values.type == TYPE_IFD8) ? 8 : 0;
    if (size == 0) return list;
    const uint64_t count = std::min<uint64_t>(values.count, most);
    // Values past 32 bits lie past any file this reader reads: they come back as the largest.
    const auto value = [&](const uint8_t* at) -> uint32_t {
        if (size == 1) return *at;
        if (size == 2) return byteOrder.ReadUS(Raw16(at));
        if (size == 8) return static_cast<uint32_t>(std::min<uint64_t>(Value64(at), UINT32_MAX));
        return byteOrder.ReadUL(Raw32(at));
    };
    if (uint64_t{values.count} * size <= (big ? 8u : 4u)) {
        for (uint64_t i = 0; i < count; ++i) list.push_back(value(values.field + i * size));
        return list;
    }
    const uint64_t at = WhereValuesAre(values);
    const uint64_t there = at <= static_cast<uint64_t>(fileSize) ? (static_cast<uint64_t>(fileSize) - at) / size : 0;
    const uint64_t n = std::min(count, there);
    if (n == 0) return list;
    std::vector<uint8_t> bytes(static_cast<size_t>(n * size));
    const int32_t here = file.Tell();
    file.Seek(static_cast<int32_t>(at));
    if (file.ReadBytes(static_cast<int32_t>(bytes.size()), bytes.data()) == FILE_OK)
        for (uint64_t i = 0; i < n; ++i) list.push_back(value(bytes.data() + i * size));
    file.Seek(here);
    return list;
}

void TiffCodec::Load(const char* name, Image* target)
{
    file.Close();
    byteOrder.SetOrder(0);
    image = target;
    done = 0;
    snprintf(fileName, sizeof fileName, "%s", name);

    if (file.Open(name, FILE_READ | RANDOM) == FILE_NOTEXIST) {
        const int length = snprintf(nullptr, 0, NOT_FOUND_TEXT, name);
        std::string text(static_cast<size_t>(length) + 1, '\0');
        snprintf(&text[0], text.size(), NOT_FOUND_TEXT, name);
        Log("File not found - not loaded.");
        MessageBoxA(nullptr, text.c_str(), ERROR_CAPTION, MB_OK);
        return;
    }
    ResetFields();
    // Offsets in the file are 32-bit: what lies past 2^31 - 1 is never read.
    const int64_t size = file.Size();
    fileSize = size < 0 || size > INT32_MAX ? INT32_MAX : size;
    file.Seek(-1);

    uint16_t mark = 0;
    if (file.Read16(&mark) != FILE_OK || mark != 0x4949) byteOrder.SetOrder(1);
    uint16_t magic = 0;
    if (!Read16(&magic) || (magic != 42 && magic != 43)) Corrupted("no TIFF header");
    if (magic == 43) {
        // BigTIFF: the size of an offset (8) and a reserved 0 before the directory's offset.
        big = true;
        uint16_t offsetSize = 0, reserved = 1;
        if (!Read16(&offsetSize) || !Read16(&reserved) || offsetSize != 8 || reserved != 0) Corrupted("a BigTIFF header of another offset size");
    }
    uint64_t directory = 0;
    if (!ReadOffset(&directory) || !Fits(directory, big ? 8 : 2)) Corrupted("the directory lies outside the file");
    file.Seek(static_cast<int32_t>(directory));

    ReadDirectory();

    file.Close();
    input.clear();
    input.shrink_to_fit();
    expanded.clear();
    expanded.shrink_to_fit();
    loadedBitDepth = bitDepth;
    done = 1;
}

void TiffCodec::ReadDirectory()
{
    uint64_t entries = 0;
    if (big) {
        if (!Read64(&entries)) Corrupted("the directory lies outside the file");
    } else {
        uint16_t classic = 0;
        if (!Read16(&classic)) Corrupted("the directory lies outside the file");
        entries = classic;
    }
    // Every entry and the next directory's offset must be in the file before any is trusted.
    if (entries > UINT32_MAX || !Fits(static_cast<uint64_t>(file.Tell()), entries * (big ? 20 : 12) + (big ? 8 : 4)))
        Corrupted("the directory is cut off");
    for (uint64_t i = 0; i < entries; ++i) ReadEntry();

    if (image && PrepareImage()) {
        ReadStrips();
        if (associatedAlpha) Unpremultiply();
    }
    if (rowsMissing) {
        Log("(Warning only) Pixel data missing - part of the image left black (%s).", missingReason ? missingReason : "rows outside the file");
        printf("Load:Tiff: (Warning only) Pixel data missing - part of the image left black.\n");
    }

    uint64_t next = 0;
    if (ReadOffset(&next) && next != 0) {
        Log("(Warning only) File contains multiple tiff images - reading only first.");
        printf("Load:Tiff: (Warning only) File contains multiple tiff images - reading only first.\n");
    }
}

void TiffCodec::ReadEntry()
{
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    uint8_t field[8] = {};
    Read16(&tag);
    Read16(&type);
    if (big) {
        uint64_t wide = 0;
        Read64(&wide);
        count = static_cast<uint32_t>(std::min<uint64_t>(wide, UINT32_MAX));
        file.ReadBytes(8, field);
    } else {
        Read32(&count);
        file.ReadBytes(4, field);
    }
    // A single SHORT sits in the first two bytes of the value field.
    uint32_t value = (type == TYPE_SHORT && count == 1) ? byteOrder.ReadUS(Raw16(field)) : byteOrder.ReadUL(Raw32(field));
    if (big && (type == TYPE_LONG8 || type == TYPE_IFD8) && count == 1)
        value = static_cast<uint32_t>(std::min<uint64_t>(Value64(field), UINT32_MAX));
    const auto keep = [&](Values& values) {
        values.seen = true;
        values.type = type;
        values.count = count;
        memcpy(values.field, field, sizeof field);
    };

    switch (tag) {
    case TAG_IMAGE_WIDTH: width = static_cast<int32_t>(value); break;
    case TAG_IMAGE_LENGTH: height = static_cast<int32_t>(value); break;
    case TAG_BITS_PER_SAMPLE:
        samplesPerPixel = static_cast<int32_t>(count);
        keep(bitsValues);
        if (count == 1) {
            greySampleBits = static_cast<int32_t>(value);
            bitsOffset = 0;
            mode = value == 1 ? TIFF_BILEVEL : TIFF_GREY;
        } else if (count == 2) {
            greySampleBits = static_cast<int32_t>(value);
            bitsOffset = static_cast<int32_t>(value);
            mode = TIFF_GREY;
        } else if (count >= 3) {
            // Past four: colour, alpha and more extra samples (the more are left out later).
            bitsOffset = static_cast<int32_t>(value);
            mode = TIFF_RGB;
        } else {
            Log("Unknown TIFF mode: BitsPerSample has %u values.", count);
            printf("Load:Tiff: Unknown TIFF mode.\n");
            file.Close();
            FatalEnd();
        }
        break;
    case TAG_COMPRESSION: compression = static_cast<int32_t>(value); break;
    case TAG_PHOTOMETRIC:
        photometric = static_cast<int32_t>(value);
        sawPhotometric = true;
        if (value == 3) mode = TIFF_PALETTE;
        break;
    case TAG_FILL_ORDER: fillOrder = static_cast<int32_t>(value); break;
    case TAG_STRIP_OFFSETS:
        stripOffsets = static_cast<int32_t>(value);
        keep(offsetValues);
        break;
    case TAG_SAMPLES_PER_PIXEL: samplesTag = static_cast<int32_t>(std::min<uint32_t>(value, 0x7FFF)); break;
    case TAG_ROWS_PER_STRIP:
        rowsPerStrip = static_cast<int32_t>(value);
        sawRowsPerStrip = true;
        if (value != 0) stripCount = static_cast<int32_t>((std::max<int64_t>(height, 0) + value - 1) / value);
        break;
    case TAG_STRIP_BYTE_COUNTS:
        stripByteCounts = static_cast<int32_t>(value);
        keep(countValues);
        break;
    case TAG_PLANAR_CONFIGURATION: planar = static_cast<int32_t>(value); break;
    case TAG_PREDICTOR: predictor = static_cast<int32_t>(value); break;
    case TAG_COLOR_MAP: keep(colourMapValues); break;
    case TAG_TILE_WIDTH: tileWidth = value; break;
    case TAG_TILE_LENGTH: tileLength = value; break;
    case TAG_TILE_OFFSETS: keep(tileOffsetValues); break;
    case TAG_TILE_BYTE_COUNTS: keep(tileCountValues); break;
    case TAG_EXTRA_SAMPLES:
        hasAlpha = 1;
        sawExtraSamples = true;
        keep(extraValues);
        break;
    case TAG_SAMPLE_FORMAT: keep(sampleFormatValues); break;
    default: break;
    }
}

namespace {

const char* PhotometricName(int32_t value)
{
    switch (value) {
    case 4: return "transparency masks";
    case 5: return "CMYK (separated) pictures";
    case 6: return "YCbCr pictures";
    case 8:
    case 9:
    case 10: return "CIELab pictures";
    case 32844:
    case 32845: return "LogLuv pictures";
    default: return nullptr;
    }
}

// The compressions the reader decodes, one row each: the number, its name, whether horizontal
// differencing (Predictor 2) may come with it, how many bytes one stored byte can at most
// become (the bound a row's length is checked against), the most a whole file of it can decode
// to (checked before the picture is allocated), its stream decoder (tiff_decoders.h; none for
// rows stored as they are), a reason a stream of it is not decoded (null when it is), and what
// a strip or tile that ends early is told as. A new compression is one row here and its decoder.
struct Compression {
    int32_t number;
    const char* name;
    bool predicted;
    uint64_t expansion;
    uint64_t (*mostDecodedBytes)(uint64_t storedBytes);
    std::unique_ptr<StripDecoder> (*makeDecoder)();
    const char* (*refusal)(const uint8_t* data, size_t size);
    const char* endsEarly;
};

template <typename Decoder>
std::unique_ptr<StripDecoder> Make()
{
    return std::make_unique<Decoder>();
}

uint64_t AsStored(uint64_t bytes)
{
    return bytes;
}

// PackBits turns 2 bytes into 128.
uint64_t MostPackBits(uint64_t bytes)
{
    return bytes * 64;
}

// Each LZW code (9 bits at least) gives at most one byte more than the longest string before
// it, up to 4096.
uint64_t MostLzw(uint64_t bytes)
{
    const uint64_t codes = bytes * 8 / 9 + 1;
    return std::min(codes * (codes + 3) / 2, codes * 4096);
}

// Deflate gives at most 1032 bytes a byte.
uint64_t MostDeflate(uint64_t bytes)
{
    return bytes * 1032 + 1024;
}

const char* OldStyleLzw(const uint8_t* data, size_t size)
{
    return LzwDecoder::OldStyle(data, size) ? "old-style LZW, from libtiff before 5.0, is not decoded" : nullptr;
}

const Compression COMPRESSIONS[] = {
    {COMPRESSION_NONE, "none", false, 1, AsStored, nullptr, nullptr, "rows outside the file"},
    {COMPRESSION_LZW, "LZW", true, 4096, MostLzw, Make<LzwDecoder>, OldStyleLzw, "an LZW strip or tile ends early"},
    {COMPRESSION_DEFLATE, "Deflate", true, 4096, MostDeflate, Make<DeflateDecoder>, nullptr, "a Deflate strip or tile ends early"},
    {COMPRESSION_OLD_DEFLATE, "Deflate (the old number)", true, 4096, MostDeflate, Make<DeflateDecoder>, nullptr,
     "a Deflate strip or tile ends early"},
    {COMPRESSION_PACKBITS, "PackBits", false, 64, MostPackBits, Make<PackBitsDecoder>, nullptr, "a PackBits strip or tile ends early"},
};

const Compression* FindCompression(int32_t number)
{
    for (const Compression& c : COMPRESSIONS)
        if (c.number == number) return &c;
    return nullptr;
}

} // namespace

// Decides how the pixels are stored, refuses what cannot be shown truthfully, and creates the
// image; false when nothing is to be decoded.
bool TiffCodec::PrepareImage()
{
    if (width <= 0 || height <= 0 || int64_t{width} * height > MAX_TIFF_PIXELS) {
        Log("Image size not supported - not loaded (%d x %d).", width, height);
        printf("Load:Tiff: Image size not supported - not loaded.\n");
        return false;
    }
    if (!FindCompression(compression)) {
        Log("Compression %d is not decoded - not loaded.", compression);
        MessageBoxA(nullptr, COMPRESSED_TEXT, ERROR_CAPTION, MB_OK);
        return false;
    }

    // Samples: SamplesPerPixel where the file gives it (a single BitsPerSample value then
    // stands for every sample); the BitsPerSample count otherwise. None of either: bilevel.
    const int32_t counted = bitsValues.seen ? samplesPerPixel : 1;
    samples = samplesTag > 0 ? samplesTag : counted;
    if (samples > 8) {
        Refuse("%d samples per pixel", samples);
        return false;
    }
    std::vector<uint32_t> bits{1};
    if (bitsValues.seen) {
        // The values behind an offset must be in the file, as the reader has always asked.
        const uint32_t size = bitsValues.type == TYPE_LONG ? 4 : 2;
        if (uint64_t{bitsValues.count} * size > (big ? 8u : 4u) && !Fits(WhereValuesAre(bitsValues), uint64_t{bitsValues.count} * size))
            Corrupted("the BitsPerSample values lie outside the file");
        Values asShorts = bitsValues;
        if (asShorts.type != TYPE_LONG) asShorts.type = TYPE_SHORT;
        bits = ReadValues(asShorts, bitsValues.count);
        if (bits.empty()) bits.push_back(0);
    }
    if (static_cast<int32_t>(bits.size()) != samples) {
        const uint32_t first = bits[0]; // a copy: assign may let go of the element it is given
        bits.assign(static_cast<size_t>(samples), first);
    }
    for (uint32_t b : bits)
        if (b != bits[0]) {
            Refuse("samples of different sizes (%u and %u bits)", bits[0], b);
            return false;
        }
    sampleBitCount = static_cast<int32_t>(bits[0]);
    if (sampleBitCount != 1 && sampleBitCount != 2 && sampleBitCount != 4 && sampleBitCount != 8 &&
        sampleBitCount != 16 && sampleBitCount != 32) {
        Refuse("%d bits per sample", sampleBitCount);
        return false;
    }
    for (uint32_t format : ReadValues(sampleFormatValues, 8))
        if (format != 1) {
            Refuse(format == 2 ? "signed samples" : format == 3 ? "floating-point samples" : "samples of SampleFormat %u", format);
            return false;
        }

    // What the samples are.
    if (const char* name = PhotometricName(photometric)) {
        Refuse("%s", name);
        return false;
    }
    if (photometric == 3) {
        mode = TIFF_PALETTE;
        colourSamples = 1;
        if ((samples != 1 && !sawExtraSamples) || sampleBitCount > 8) {
            Refuse("palette pictures of %d samples of %d bits", samples, sampleBitCount);
            return false;
        }
        if (!ReadPalette()) return false;
    } else if (photometric == 2 || (!sawPhotometric && samples >= 3)) {
        mode = TIFF_RGB;
        colourSamples = 3;
        if (samples < 3) {
            Refuse("RGB pictures of %d samples", samples);
            return false;
        }
    } else if (photometric == 0 || photometric == 1) {
        mode = samples == 1 && sampleBitCount == 1 ? TIFF_BILEVEL : TIFF_GREY;
        colourSamples = 1;
        if (samples > 2 && !sawExtraSamples) {
            Refuse("grey pictures of %d samples", samples);
            return false;
        }
    } else {
        Refuse("PhotometricInterpretation %d", photometric);
        return false;
    }
    // Alpha is the sample after the colour, named by ExtraSamples; either alone is not alpha.
    // Associated alpha (ExtraSamples 1) comes with premultiplied colours, which are made
    // straight again, so that preparing the picture does not premultiply them twice.
    hasAlpha = sawExtraSamples && samples > colourSamples ? 1 : 0;
    if (hasAlpha) {
        const std::vector<uint32_t> kinds = ReadValues(extraValues, 1);
        associatedAlpha = !kinds.empty() && kinds[0] == 1;
        if (samples > colourSamples + 1)
            Log("(Warning only) %d extra samples: the first is taken as alpha, the others are left out.", samples - colourSamples);
    }

    if (planar != 1 && planar != 2) {
        Refuse("PlanarConfiguration %d", planar);
        return false;
    }
    const bool predicted = FindCompression(compression) && FindCompression(compression)->predicted;
    if (predicted && predictor != 1) {
        if (predictor != 2) {
            Refuse("Predictor %d", predictor);
            return false;
        }
        if (sampleBitCount < 8) {
            Refuse("horizontal differencing of %d-bit samples", sampleBitCount);
            return false;
        }
    }
    if (!predicted) predictor = 1;

    tiled = tileOffsetValues.seen;
    if (tiled) {
        if (tileWidth == 0 || tileLength == 0 || tileWidth > 65536 || tileLength > 65536 ||
            uint64_t{tileWidth} * tileLength > uint64_t{1} << 28) {
            Refuse("tiles of %u x %u", tileWidth, tileLength);
            return false;
        }
        chunkWidth = tileWidth;
        chunkRows = tileLength;
    } else {
        chunkWidth = width;
        // No RowsPerStrip, or 0, leaves the whole image in one strip.
        stripRows = height;
        if (sawRowsPerStrip && rowsPerStrip != 0) stripRows = std::min<int64_t>(static_cast<uint32_t>(rowsPerStrip), height);
        chunkRows = stripRows;
    }
    chunkSamples = planar == 2 ? 1 : samples;
    const uint64_t chunkRowBytes = (static_cast<uint64_t>(chunkWidth) * chunkSamples * sampleBitCount + 7) / 8;
    rowBytes = static_cast<int32_t>(std::min<uint64_t>(chunkRowBytes, INT32_MAX));

    // The fields of the Part's reader, for what was decided.
    greySampleBits = colourSamples == 1 ? sampleBitCount : 0;
    redSampleBits = greenSampleBits = blueSampleBits = colourSamples == 3 ? sampleBitCount : 0;
    alphaSampleBits = hasAlpha ? sampleBitCount : 0;
    bitDepth = colourSamples == 3 ? sampleBitCount * (3 + hasAlpha) : sampleBitCount * std::min(samples, 2);

    // Before anything big is allocated: a file that cannot hold a single row of its pixels
    // declares a size it has no data for.
    if (MostDecodedBytes() < static_cast<uint64_t>(rowBytes)) {
        Refuse("%d bytes cannot hold a row of %d x %d pixels", static_cast<int>(fileSize), width, height);
        return false;
    }

    imageFormat = IMG_32BIT | (hasAlpha ? IMG_ALPHA : 0);
    image->Create(width, height, static_cast<uint8_t>(imageFormat));
    if (!image->pixels || (hasAlpha && !image->alpha)) {
        Log("Image size not supported - not loaded (no memory for %d x %d).", width, height);
        printf("Load:Tiff: Image size not supported - not loaded.\n");
        return false;
    }
    // Rows the file does not hold come out black (and transparent).
    memset(image->pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    if (image->alpha) memset(image->alpha, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    return true;
}

// The most bytes the whole file could decode to with its compression.
uint64_t TiffCodec::MostDecodedBytes() const
{
    const uint64_t bytes = static_cast<uint64_t>(std::max<int64_t>(fileSize, 0));
    const Compression* stored = FindCompression(compression);
    return stored ? stored->mostDecodedBytes(bytes) : bytes;
}

// Premultiplied colour back to straight colour: c' = c x 255 / a, rounded, at most 255; where
// a pixel is wholly transparent its colour is 0.
void TiffCodec::Unpremultiply()
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t* colour = image->pixels;
    const uint8_t* alpha = image->alpha;
    for (size_t i = 0; i < pixels; ++i, colour += 3) {
        const uint32_t a = alpha[i];
        for (int c = 0; c < 3; ++c)
            colour[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (colour[c] * 255u + a / 2) / a));
    }
}

// The ColorMap: all red values, then all green, then all blue, 16 bits each; the top 8 bits
// are the colour, unless no value reaches 256 (a map written with 8-bit values, which libtiff
// takes as they are too).
bool TiffCodec::ReadPalette()
{
    const uint64_t entries = uint64_t{1} << sampleBitCount;
    if (!colourMapValues.seen || colourMapValues.type != TYPE_SHORT || colourMapValues.count < 3 * entries) {
        Refuse("a palette picture without a ColorMap of %u entries", static_cast<uint32_t>(3 * entries));
        return false;
    }
    // The map of a picture of fewer bits still has its three parts at thirds of its length.
    const uint64_t third = colourMapValues.count / 3;
    const std::vector<uint32_t> map = ReadValues(colourMapValues, 3 * third);
    if (map.size() < 3 * third) {
        Refuse("the ColorMap lies outside the file");
        return false;
    }
    const bool eightBit = std::all_of(map.begin(), map.end(), [](uint32_t v) { return v < 256; });
    if (eightBit) Log("(Warning only) the ColorMap holds 8-bit values; taken as they are.");
    memset(palette, 0, sizeof palette);
    for (uint64_t i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = map[static_cast<size_t>(c * third + i)];
            palette[i * 3 + c] = static_cast<uint8_t>(eightBit ? v : v >> 8);
        }
    return true;
}

void TiffCodec::ReadStrips()
{
    const int32_t here = file.Tell();
    const int64_t across = (width + chunkWidth - 1) / chunkWidth;
    const int64_t down = (height + chunkRows - 1) / chunkRows;
    const int64_t perPlane = across * down;
    const int32_t planes = planar == 2 ? samples : 1;
    // Planes after the colour and alpha are never looked at.
    const int32_t usedPlanes = planar == 2 ? colourSamples + hasAlpha : 1;
    const int64_t expected = perPlane * planes;
    if (!tiled) stripCount = static_cast<int32_t>(std::min<int64_t>(expected, INT32_MAX));

    const std::vector<uint32_t> offsets = ReadValues(tiled ? tileOffsetValues : offsetValues, static_cast<uint64_t>(expected));
    const Compression* stored = FindCompression(compression);
    std::vector<uint32_t> counts;
    if (stored && stored->makeDecoder) counts = ReadValues(tiled ? tileCountValues : countValues, static_cast<uint64_t>(expected));
    if (static_cast<int64_t>(offsets.size()) < expected) {
        // Strips of planes that are never looked at need not be there.
        if (static_cast<int64_t>(offsets.size()) < perPlane * usedPlanes) {
            rowsMissing = true;
            missingReason = tiled ? "fewer tiles listed than the picture has" : "fewer strips listed than the picture has";
        }
    }
    // Uncompressed rows are read whole; a row longer than the file cannot be in it. A
    // compressed row cannot be longer than what the file's bytes expand to.
    const uint64_t expansion = stored ? stored->expansion : 4096;
    if (static_cast<uint64_t>(rowBytes) > static_cast<uint64_t>(fileSize) * expansion || rowBytes == INT32_MAX) {
        rowsMissing = true;
        missingReason = "rows longer than the file";
        return;
    }
    rowBuffer.assign(static_cast<size_t>(rowBytes) + 4, 0);

    for (size_t i = 0; i < offsets.size(); ++i) {
        const int64_t plane = static_cast<int64_t>(i) / perPlane;
        if (plane >= usedPlanes) break;
        const int64_t k = static_cast<int64_t>(i) % perPlane;
        const bool known = i < counts.size();
        ReadChunk(offsets[i], known ? counts[i] : 0, known, (k % across) * chunkWidth, (k / across) * chunkRows, static_cast<int32_t>(plane));
    }
    file.Seek(here);
}

void TiffCodec::ReadStrip(uint32_t offset, int64_t firstRow)
{
    ReadChunk(offset, 0, false, 0, firstRow, 0);
}

namespace {

void ReverseBits(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
        b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
        bytes[i] = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    }
}

} // namespace

// One strip or tile: its rows from firstRow on, its pixels from firstColumn on, of one plane
// (planar files) or of every sample.
void TiffCodec::ReadChunk(uint32_t offset, uint64_t storedBytes, bool bytesKnown, int64_t firstColumn, int64_t firstRow, int32_t plane)
{
    const int64_t rows = std::min<int64_t>(chunkRows, height - firstRow);
    if (rows <= 0) return;
    const size_t rowSize = static_cast<size_t>(rowBytes);
    uint8_t* row = rowBuffer.data();
    const auto missing = [&](const char* reason) {
        rowsMissing = true;
        missingReason = reason;
    };
    if (!Fits(offset, 0)) {
        missing("a strip or tile starts outside the file");
        return;
    }

    const Compression& stored = *FindCompression(compression);
    if (!stored.makeDecoder) {
        // Rows straight from the file, as many as are whole in it, read some at a time; the
        // byte counts are not needed.
        const int64_t there = static_cast<int64_t>((static_cast<uint64_t>(fileSize) - offset) / rowSize);
        const int64_t whole = std::min<int64_t>(rows, there);
        const int64_t block = std::max<int64_t>(1, static_cast<int64_t>((size_t{1} << 18) / rowSize));
        expanded.resize(static_cast<size_t>(std::min(block, std::max<int64_t>(whole, 1))) * rowSize);
        file.Seek(static_cast<int32_t>(offset));
        for (int64_t r = 0; r < whole; r += block) {
            const int64_t n = std::min(block, whole - r);
            if (file.ReadBytes(static_cast<int32_t>(n * static_cast<int64_t>(rowSize)), expanded.data()) != FILE_OK) {
                missing(stored.endsEarly);
                return;
            }
            if (fillOrder == 2) ReverseBits(expanded.data(), static_cast<size_t>(n) * rowSize);
            for (int64_t k = 0; k < n; ++k) DecodeRow(expanded.data() + static_cast<size_t>(k) * rowSize, firstRow + r + k, firstColumn, plane);
        }
        if (whole < rows) missing(stored.endsEarly);
        return;
    }

    // A compressed strip or tile: its stored bytes, cut at the end of the file, and at what its
    // rows can need: no encoder of these compressions makes a strip twice as long as its rows
    // and a little more. Counts that are missing or lie would otherwise have every strip read
    // the rest of the file.
    const uint64_t there = static_cast<uint64_t>(fileSize) - offset;
    const uint64_t need = 2 * static_cast<uint64_t>(rows) * rowSize + 1024;
    const uint64_t size = std::min({bytesKnown ? storedBytes : there, there, need});
    input.resize(static_cast<size_t>(size));
    file.Seek(static_cast<int32_t>(offset));
    storedBytesRead += size;
    if (size > 0 && file.ReadBytes(static_cast<int32_t>(size), input.data()) != FILE_OK) {
        missing("a strip or tile could not be read");
        return;
    }
    if (fillOrder == 2) ReverseBits(input.data(), input.size());

    const bool bigEndian = byteOrder.order != 0;
    const int32_t sampleBytes = sampleBitCount / 8;
    if (const char* refused = stored.refusal ? stored.refusal(input.data(), input.size()) : nullptr) {
        missing(refused);
        return;
    }
    if (!decoder || decoderMaker != stored.makeDecoder) {
        decoder = stored.makeDecoder();
        decoderMaker = stored.makeDecoder;
    }
    decoder->Start(input.data(), input.size());
    for (int64_t r = 0; r < rows; ++r) {
        if (decoder->Read(row, rowSize) != rowSize) {
            missing(stored.endsEarly);
            return;
        }
        if (predictor == 2) UndoHorizontalDifferencing(row, chunkWidth, chunkSamples, sampleBytes, bigEndian);
        DecodeRow(row, firstRow + r, firstColumn, plane);
    }
}

// One decoded row of a strip or tile (rowBytes at source) into the image: its pixels from
// firstColumn on that lie inside the picture.
void TiffCodec::DecodeRow(const uint8_t* source, int64_t row, int64_t firstColumn, int32_t plane)
{
    const int64_t count = std::min<int64_t>(chunkWidth, width - firstColumn);
    if (count <= 0) return;
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(firstColumn);
    uint8_t* colour = image->pixels + at * 3;
    uint8_t* alpha = hasAlpha ? image->alpha + at : nullptr;
    const bool invert = photometric == 0 && mode != TIFF_PALETTE && mode != TIFF_RGB;

    // Samples of 8 bits and more keep their most significant byte: the last in a
    // little-endian file, the first otherwise. Narrower ones are spread over 0..255.
    const int32_t bits = sampleBitCount;
    const int32_t sampleBytes = bits / 8;
    const int32_t high = byteOrder.order == 0 ? sampleBytes - 1 : 0;
    const uint32_t top = (1u << std::min(bits, 8)) - 1;
    const auto raw = [&](int64_t index) -> uint32_t {
        if (bits >= 8) return source[index * sampleBytes + high];
        const uint64_t bit = static_cast<uint64_t>(index) * static_cast<uint64_t>(bits);
        return (source[bit >> 3] >> (8 - bits - static_cast<int>(bit & 7))) & top;
    };
    const auto level = [&](int64_t index) -> uint8_t {
        const uint32_t v = raw(index);
        return static_cast<uint8_t>(bits >= 8 ? v : v * 255 / top);
    };

    if (planar == 2 && samples > 1) {
        // One sample of every pixel: planes 0..2 red, green, blue (0 grey), then alpha.
        for (int64_t x = 0; x < count; ++x) {
            if (plane == colourSamples) {
                alpha[x] = level(x);
            } else if (colourSamples == 3) {
                colour[3 * x + plane] = level(x);
            } else if (mode == TIFF_PALETTE) {
                memcpy(colour + 3 * x, palette + 3 * raw(x), 3);
            } else {
                const uint8_t g = invert ? static_cast<uint8_t>(255 - level(x)) : level(x);
                colour[3 * x] = colour[3 * x + 1] = colour[3 * x + 2] = g;
            }
        }
        return;
    }

    const int32_t stride = chunkSamples;
    if (colourSamples == 3 && bits == 8) {
        if (stride == 3) {
            memcpy(colour, source, static_cast<size_t>(count) * 3);
        } else {
            for (int64_t x = 0; x < count; ++x) memcpy(colour + 3 * x, source + x * stride, 3);
        }
        if (alpha) // a fourth sample, so stride is at least 4
            for (int64_t x = 0; x < count; ++x) alpha[x] = source[x * stride + 3];
        return;
    }
    for (int64_t x = 0; x < count; ++x, colour += 3) {
        const int64_t first = x * stride;
        if (colourSamples == 3) {
            colour[0] = level(first);
            colour[1] = level(first + 1);
            colour[2] = level(first + 2);
            if (alpha) alpha[x] = level(first + 3);
        } else if (mode == TIFF_PALETTE) {
            memcpy(colour, palette + 3 * raw(first), 3);
            if (alpha) alpha[x] = level(first + 1);
        } else {
            // WhiteIsZero grey is stored inverted.
            const uint8_t g = invert ? static_cast<uint8_t>(255 - level(first)) : level(first);
            colour[0] = colour[1] = colour[2] = g;
            if (alpha) alpha[x] = level(first + 1);
        }
    }
}

