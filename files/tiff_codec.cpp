/*
 * Reads and writes TIFF pictures for an Image, uncompressed and a row at a time. Loading checks
 * the header, gathers the directory's entries into fields of the codec, and only then sizes the
 * image, walks the strips and turns each row into 8-bit colour and alpha. Those fields are the
 * shared state: the later steps take no other description of the file, so the order of calls
 * matters. Broken headers end the game, while missing pixel data leaves black rows and a warning.
 * Saving runs the other way, from start to end without seeking, so everything has to land at the
 * offsets fixed in advance.
 */
#include "tiff_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

const char* const NOT_FOUND_TEXT =
    ".TIF File Not Found: %s\n\nMake sure paths and names of TIF images are correct. If you started the game "
    "outside of Visual C++, make sure the executable is in the correct location to find images.";
const char* const COMPRESSED_TEXT =
    "TIF Load Error: LZW Compression not supported.\n\nZelvo does not support LZW compressed TIF images. Save "
    "your TIF image again and be sure that the LZW compression option is turned off.\n";
const char* const ERROR_CAPTION = "Zelvo Error";

constexpr uint16_t TYPE_SHORT = 3;
constexpr uint16_t TYPE_LONG = 4;
constexpr uint16_t TYPE_RATIONAL = 5;

constexpr uint16_t TAG_NEW_SUBFILE_TYPE = 254;
constexpr uint16_t TAG_IMAGE_WIDTH = 256;
constexpr uint16_t TAG_IMAGE_LENGTH = 257;
constexpr uint16_t TAG_BITS_PER_SAMPLE = 258;
constexpr uint16_t TAG_COMPRESSION = 259;
constexpr uint16_t TAG_PHOTOMETRIC = 262;
constexpr uint16_t TAG_STRIP_OFFSETS = 273;
constexpr uint16_t TAG_SAMPLES_PER_PIXEL = 277;
constexpr uint16_t TAG_ROWS_PER_STRIP = 278;
constexpr uint16_t TAG_STRIP_BYTE_COUNTS = 279;
constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr uint16_t TAG_Y_RESOLUTION = 283;
constexpr uint16_t TAG_RESOLUTION_UNIT = 296;
constexpr uint16_t TAG_PLANAR_CONFIGURATION = 284;
constexpr uint16_t TAG_EXTRA_SAMPLES = 338;

// Where the writer puts what does not fit in an entry, and the pixels.
constexpr uint32_t BITS_VALUES_AT = 182;
// The offsets add up from the file's start: 8 bytes of header, 2 of entry count, 14 entries of 12
// and 4 for the next directory make 182. Three SHORTs take that to 188, and two RATIONALs of 8
// bytes to 196 and 204. Another entry would move all four.
constexpr uint32_t X_RESOLUTION_AT = 188;
constexpr uint32_t Y_RESOLUTION_AT = 196;
constexpr uint32_t PIXELS_AT = 204;
constexpr int32_t ENTRY_COUNT = 14;

// Written in this order. TIFF wants ascending tags, which is why 284 stands before 296, and
// BitsPerSample has to come before SamplesPerPixel because writing it sets the count the latter
// stores.
const int32_t SAVED_TAGS[ENTRY_COUNT] = {
    TAG_NEW_SUBFILE_TYPE, TAG_IMAGE_WIDTH,     TAG_IMAGE_LENGTH,      TAG_BITS_PER_SAMPLE, TAG_COMPRESSION,
    TAG_PHOTOMETRIC,      TAG_STRIP_OFFSETS,   TAG_SAMPLES_PER_PIXEL, TAG_ROWS_PER_STRIP,  TAG_STRIP_BYTE_COUNTS,
    TAG_X_RESOLUTION,     TAG_Y_RESOLUTION,    TAG_PLANAR_CONFIGURATION, TAG_RESOLUTION_UNIT};

// Copies instead of casting the pointer, since the bytes may not be aligned. The result is still
// in the file's byte order, and callers pass it through byteOrder.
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

// The grey level a picture's colour is saved as (ITU-R BT.601 weights, rounded).
uint8_t Luminance(const uint8_t* rgb)
{
    // The weights add up to 256, so white stays 255: (256 * 255 + 128) >> 8. Pure red gives (77 *
    // 255 + 128) >> 8 = 77.
    return static_cast<uint8_t>((77 * rgb[0] + 150 * rgb[1] + 29 * rgb[2] + 128) >> 8);
}

} // namespace

TiffCodec::TiffCodec() : TiffCodec(nullptr)
{
}

// The bound image is only a starting value, because Load and Save each replace it with their own
// argument.
TiffCodec::TiffCodec(Image* boundImage) : image(boundImage), done(0)
{
    fileName[0] = '\0';
    ResetFields();
}

TiffCodec::~TiffCodec()
{
    image = nullptr;
}

// Run by the constructor and by Load, but not by Save, which works from the mode and bitDepth that
// the codec holds when it is called.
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
    bitsType = 0;
    memset(bitsField, 0, sizeof bitsField);
    offsetsType = 0;
    offsetsCount = 0;
    memset(offsetsField, 0, sizeof offsetsField);
    // These flags tell an entry that is absent from one whose value is 0.
    sawBitsPerSample = false;
    sawRowsPerStrip = false;
    rowsMissing = false;
    stripRows = 0;
    sampleBytes = 0;
    rowSamples = 0;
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
    // On a failed read *value is left alone, so callers start their variables at 0 where they do
    // not test the result.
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

// The offset is compared first so that the subtraction cannot wrap, and no sum is formed that
// could overflow. With a fileSize of 100, offset 96 has room for 4 bytes but not 5, and offset 100
// fits only 0 bytes.
bool TiffCodec::Fits(uint64_t offset, uint64_t bytes) const
{
    return offset <= static_cast<uint64_t>(fileSize) && bytes <= static_cast<uint64_t>(fileSize) - offset;
}

// Callers carry on without a return after this call, so they rely on FatalEnd not coming back.
void TiffCodec::Corrupted()
{
    printf("Load:Tiff: File is corrupted, or is not a .TIFF file.\n");
    FatalEnd();
}

void TiffCodec::Load(const char* name, Image* target)
{
    // A codec can be used again: a file still open and the byte order of the last picture are
    // dropped first.
    file.Close();
    byteOrder.SetOrder(0);
    image = target;
    snprintf(fileName, sizeof fileName, "%s", name);

    if (file.Open(name, FILE_READ | RANDOM) == FILE_NOTEXIST) {
        // The first snprintf only measures, so the text is not cut however long the name is; the
        // extra byte is for the terminator.
        const int length = snprintf(nullptr, 0, NOT_FOUND_TEXT, name);
        std::string text(static_cast<size_t>(length) + 1, '\0');
        snprintf(&text[0], text.size(), NOT_FOUND_TEXT, name);
        MessageBoxA(nullptr, text.c_str(), ERROR_CAPTION, MB_OK);
        return;
    }
    ResetFields();
    // Moves to the end so that Tell gives the size, which Fits measures everything against, then
    // back to the start for the header.
    file.Seek(-2);
    fileSize = file.Tell();
    if (fileSize < 0) fileSize = INT32_MAX; // past what a 32-bit position reaches anyway
    file.Seek(-1);

    uint16_t mark = 0;
    // The two bytes of the mark are equal, so it reads the same before the byte order is known.
    // Any other mark is taken as big-endian, and the test for 42 then turns away what is not a
    // TIFF.
    if (file.Read16(&mark) != FILE_OK || mark != 0x4949) byteOrder.SetOrder(1);
    uint16_t magic = 0;
    if (!Read16(&magic) || magic != 42) Corrupted();
    uint32_t directory = 0;
    // Room for the 2-byte entry count is required here, which also keeps the offset small enough
    // for the signed cast below.
    if (!Read32(&directory) || !Fits(directory, 2)) Corrupted();
    file.Seek(static_cast<int32_t>(directory));

    ReadDirectory();

    file.Close();
    // Also reached when PrepareImage declined the picture or rows were missing, so done says the
    // directory was gone through, not that the pixels are complete.
    done = 1;
}

void TiffCodec::ReadDirectory()
{
    uint16_t entries = 0;
    if (!Read16(&entries)) Corrupted();
    // Every entry and the next directory's offset must be in the file before any is trusted.
    if (!Fits(static_cast<uint64_t>(file.Tell()), uint64_t{entries} * 12 + 4)) Corrupted();
    // ReadEntry does not test its reads; the check above allows that. For 14 entries it asks for
    // 14 * 12 + 4 = 172 bytes.
    for (uint16_t i = 0; i < entries; ++i) ReadEntry();

    // Decoding waits until all entries are in, because the size, mode and strip list depend on
    // several of them. With no image the fields are still filled.
    if (image && PrepareImage()) ReadStrips();
    if (rowsMissing) printf("Load:Tiff: (Warning only) Pixel data missing - part of the image left black.\n");

    // The next offset follows the last entry, where PrepareImage and ReadStrips leave the file
    // position when they return.
    uint32_t next = 0;
    if (Read32(&next) && next != 0)
        printf("Load:Tiff: (Warning only) File contains multiple tiff images - reading only first.\n");
}

void TiffCodec::ReadEntry()
{
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    uint8_t field[4] = {};
    Read16(&tag);
    Read16(&type);
    Read32(&count);
    // Taken as raw bytes because the type and count decide whether they are one number, two SHORTs
    // or an offset.
    file.ReadBytes(4, field);
    // A single SHORT sits in the first two bytes of the value field.
    const uint32_t value = (type == TYPE_SHORT && count == 1) ? byteOrder.ReadUS(Raw16(field)) : byteOrder.ReadUL(Raw32(field));

    switch (tag) {
    case TAG_IMAGE_WIDTH: width = static_cast<int32_t>(value); break;
    case TAG_IMAGE_LENGTH: height = static_cast<int32_t>(value); break;
    case TAG_BITS_PER_SAMPLE:
        // The sample count comes from this entry's count; SamplesPerPixel itself is not read.
        samplesPerPixel = static_cast<int32_t>(count);
        sawBitsPerSample = true;
        bitsType = type;
        memcpy(bitsField, field, 4);
        if (count == 1) {
            greySampleBits = static_cast<int32_t>(value);
            bitsOffset = 0;
            mode = value == 1 ? TIFF_BILEVEL : TIFF_GREY;
        } else if (count == 2) {
            // Provisional: for two SHORTs, value is both of them read as one 32-bit number.
            // PrepareImage takes them apart and sets greySampleBits again.
            greySampleBits = static_cast<int32_t>(value);
            bitsOffset = static_cast<int32_t>(value);
            mode = TIFF_GREY;
        } else if (count == 3 || count == 4) {
            bitsOffset = static_cast<int32_t>(value);
            mode = TIFF_RGB;
        } else {
            printf("Load:Tiff: Unknown TIFF mode.\n");
            FatalEnd();
        }
        break;
    case TAG_COMPRESSION:
        compression = static_cast<int32_t>(value);
        if (value != 1) MessageBoxA(nullptr, COMPRESSED_TEXT, ERROR_CAPTION, MB_OK);
        break;
    case TAG_PHOTOMETRIC:
        photometric = static_cast<int32_t>(value);
        // In ascending tag order this entry follows BitsPerSample, so palette replaces the mode
        // chosen from the bit count.
        if (value == 3) mode = TIFF_PALETTE;
        break;
    case TAG_STRIP_OFFSETS:
        stripOffsets = static_cast<int32_t>(value);
        offsetsType = type;
        offsetsCount = count;
        // The raw field is kept because ReadStrips may find one or two SHORTs in it, which a
        // 32-bit conversion could swap.
        memcpy(offsetsField, field, 4);
        break;
    case TAG_ROWS_PER_STRIP:
        rowsPerStrip = static_cast<int32_t>(value);
        sawRowsPerStrip = true;
        // Rounds up: 100 rows at 30 per strip give (100 + 29) / 30 = 4. ReadStrips works the count
        // out again once the height is certain.
        if (value != 0) stripCount = static_cast<int32_t>((std::max<int64_t>(height, 0) + value - 1) / value);
        break;
    case TAG_STRIP_BYTE_COUNTS: stripByteCounts = static_cast<int32_t>(value); break;
    // Only the presence of the entry is noted; PrepareImage decides whether there is a sample to
    // go with it.
    case TAG_EXTRA_SAMPLES: hasAlpha = 1; break;
    default: break;
    }
}

// Sizes the image and the row for the file's mode and creates the image; false when nothing is
// to be decoded.
bool TiffCodec::PrepareImage()
{
    // Returns before Create, so the caller's image stays as it was.
    if (mode == TIFF_PALETTE) return false;
    // Sizes above INT32_MAX have become negative in the cast and fail here too. The product is
    // taken in 64 bits, as 100000 x 100000 would overflow 32.
    if (width <= 0 || height <= 0 || int64_t{width} * height > MAX_TIFF_PIXELS) {
        printf("Load:Tiff: Image size not supported - not loaded.\n");
        return false;
    }

    if (!sawBitsPerSample) {
        // One sample of one bit is what a file that names no bit counts holds.
        greySampleBits = 1;
        mode = TIFF_BILEVEL;
    }
    int32_t bits[4] = {};
    if (mode == TIFF_RGB) {
        // Only a count of 3 or 4 sets this mode, so the loop below stays within bits[4].
        rowSamples = samplesPerPixel;
        // Kept because ReadDirectory reads the next directory's offset from this position
        // afterwards.
        const int32_t here = file.Tell();
        // Three or four SHORTs take 6 or 8 bytes, more than the value field holds, so the field is
        // an offset here.
        const uint32_t at = byteOrder.ReadUL(Raw32(bitsField));
        if (!Fits(at, uint64_t{2} * rowSamples)) Corrupted();
        file.Seek(static_cast<int32_t>(at));
        for (int32_t i = 0; i < rowSamples; ++i) {
            uint16_t v = 0;
            Read16(&v);
            bits[i] = v;
        }
        file.Seek(here);
        // Alpha is a fourth sample named by ExtraSamples; either alone is not alpha.
        hasAlpha = (hasAlpha && rowSamples == 4) ? 1 : 0;
        redSampleBits = bits[0];
        greenSampleBits = bits[1];
        blueSampleBits = bits[2];
        alphaSampleBits = hasAlpha ? bits[3] : 0;
        bitDepth = bits[0] + bits[1] + bits[2] + bits[3];
    } else if (mode == TIFF_GREY) {
        rowSamples = samplesPerPixel;
        if (rowSamples == 2) {
            // Two SHORTs fit in the value field itself.
            if (bitsType == TYPE_SHORT) {
                // Each SHORT is converted by itself; converting all four bytes as one number would
                // exchange the two in one of the byte orders.
                bits[0] = byteOrder.ReadUS(Raw16(bitsField));
                bits[1] = byteOrder.ReadUS(Raw16(bitsField + 2));
            }
            greySampleBits = bits[0];
        } else {
            bits[0] = greySampleBits;
        }
        // A second sample that is not alpha still counts in rowSamples, so DecodeRow steps over
        // it.
        hasAlpha = (hasAlpha && rowSamples == 2) ? 1 : 0;
        bitDepth = bits[0] + bits[1];
    } else {
        rowSamples = 1;
        hasAlpha = 0;
        bitDepth = 1;
    }

    // Decoding takes every sample at the first one's size: files whose samples differ are not
    // decoded rather than read at the wrong places.
    sampleBytes = 0;
    if (mode != TIFF_BILEVEL && (bits[0] == 8 || bits[0] == 16 || bits[0] == 32)) {
        // Bits of 16, 16, 16 give 2 bytes per sample; 8, 8, 16 fall back to 0, which marks the
        // file as one not to decode.
        sampleBytes = bits[0] / 8;
        for (int32_t i = 1; i < rowSamples; ++i)
            if (bits[i] != bits[0]) sampleBytes = 0;
    }
    // One-bit rows are padded to whole bytes: a width of 10 takes 2.
    if (mode == TIFF_BILEVEL) rowBytes = (width + 7) / 8;
    else if (sampleBytes) rowBytes = width * rowSamples * sampleBytes;
    else rowBytes = static_cast<int32_t>(std::min<int64_t>(int64_t{width} * bitDepth / 8, INT32_MAX));

    imageFormat = IMG_32BIT | (hasAlpha ? IMG_ALPHA : 0);
    image->Create(width, height, static_cast<uint8_t>(imageFormat));
    if (!image->pixels || (hasAlpha && !image->alpha)) {
        printf("Load:Tiff: Image size not supported - not loaded.\n");
        return false;
    }
    // Rows the file does not hold come out black (and transparent).
    memset(image->pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    if (image->alpha) memset(image->alpha, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    // The image already exists at this point, so false leaves it black at the file's size. Grey of
    // 4 bits ends this way.
    return mode == TIFF_BILEVEL ? greySampleBits == 1 : sampleBytes != 0;
}

void TiffCodec::ReadStrips()
{
    const int32_t here = file.Tell();
    // No RowsPerStrip, or 0, leaves the whole image in one strip.
    stripRows = height;
    // The cast back to unsigned matters: a RowsPerStrip of 0xFFFFFFFF is held as -1, and becomes a
    // huge count that min cuts to the height.
    if (sawRowsPerStrip && rowsPerStrip != 0) stripRows = std::min<int64_t>(static_cast<uint32_t>(rowsPerStrip), height);
    const int64_t expected = (height + stripRows - 1) / stripRows;
    stripCount = static_cast<int32_t>(expected);

    // A list of any other type counts as no list at all, and all rows stay black.
    const uint32_t entrySize = offsetsType == TYPE_SHORT ? 2 : offsetsType == TYPE_LONG ? 4 : 0;
    const int64_t listed = entrySize ? offsetsCount : 0;
    // Offsets beyond the strips the height needs are ignored.
    const int64_t strips = std::min(expected, listed);
    if (strips < expected) rowsMissing = true;
    // Rows are read whole; a row longer than the file cannot be in it.
    if (Fits(0, static_cast<uint64_t>(rowBytes))) {
        rowBuffer.assign(static_cast<size_t>(rowBytes) + 4, 0);
        // Holds one byte for each bit of the row, padding included.
        if (mode == TIFF_BILEVEL) bitBuffer.assign(static_cast<size_t>(rowBytes) * 8, 0);
    } else {
        rowsMissing = true;
        return;
    }

    // One or two SHORTs, or one LONG, sit in the value field; longer lists are elsewhere.
    const bool inField = uint64_t{entrySize} * offsetsCount <= 4;
    // The strip's own offset when a single LONG sits in the field, or the place of the list when
    // it is elsewhere.
    const uint32_t listAt = byteOrder.ReadUL(Raw32(offsetsField));
    for (int64_t i = 0; i < strips; ++i) {
        uint32_t offset = 0;
        if (inField) {
            offset = entrySize == 2 ? byteOrder.ReadUS(Raw16(offsetsField + 2 * i)) : listAt;
        } else {
            // Summed in 64 bits, so a list position near 4 GiB cannot wrap to a small one that
            // Fits would accept.
            const uint64_t at = uint64_t{listAt} + i * entrySize;
            if (!Fits(at, entrySize)) {
                rowsMissing = true;
                break;
            }
            // Sought anew for each strip, since ReadStrip moves the position to the pixels.
            file.Seek(static_cast<int32_t>(at));
            uint16_t shortOffset = 0;
            if (entrySize == 2 ? !Read16(&shortOffset) : !Read32(&offset)) {
                rowsMissing = true;
                break;
            }
            if (entrySize == 2) offset = shortOffset;
        }
        ReadStrip(offset, i * stripRows);
    }
    file.Seek(here);
}

void TiffCodec::ReadStrip(uint32_t offset, int64_t firstRow)
{
    // The last strip may be short: with 100 rows in strips of 30, the one from row 90 stops at 99,
    // not 119.
    const int64_t lastRow = std::min<int64_t>(firstRow + stripRows - 1, height - 1);
    // Only the start is tested here. Rows are tested one by one, so a strip cut off by the file's
    // end still gives its whole rows.
    if (!Fits(offset, 0)) {
        rowsMissing = true;
        return;
    }
    file.Seek(static_cast<int32_t>(offset));
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const uint64_t at = offset + static_cast<uint64_t>(row - firstRow) * static_cast<uint64_t>(rowBytes);
        // The rows of a strip lie end to end, so reading moves to the next by itself; the computed
        // position serves the range test only.
        if (!Fits(at, static_cast<uint64_t>(rowBytes)) || file.ReadBytes(rowBytes, rowBuffer.data()) != FILE_OK) {
            // Gives up on this strip alone; ReadStrips goes on to the next.
            rowsMissing = true;
            return;
        }
        DecodeRow(row);
    }
}

void TiffCodec::DecodeRow(int64_t row)
{
    uint8_t* colour = image->pixels + static_cast<size_t>(row) * static_cast<size_t>(width) * 3;
    uint8_t* alpha = hasAlpha ? image->alpha + static_cast<size_t>(row) * static_cast<size_t>(width) : nullptr;
    const uint8_t* source = rowBuffer.data();

    if (mode == TIFF_BILEVEL) {
        uint8_t* levels = bitBuffer.data();
        // The row becomes one byte per bit, then levels of 0 or 255, reversed where photometric is
        // 0. Padding bits go through this as well, but only the first width levels are copied.
        byteOrder.ExpandBits(source, levels, rowBytes);
        byteOrder.ScaleBytes(levels, rowBytes * 8, 255);
        if (photometric == 0) byteOrder.InvertBytes(levels, rowBytes * 8);
        for (int32_t x = 0; x < width; ++x, colour += 3) colour[0] = colour[1] = colour[2] = levels[x];
        return;
    }

    // The most significant byte of a sample: last in a little-endian file, first otherwise.
    const int32_t high = byteOrder.order == 0 ? sampleBytes - 1 : 0;
    const int32_t pixelBytes = rowSamples * sampleBytes;
    for (int32_t x = 0; x < width; ++x, colour += 3, source += pixelBytes) {
        if (mode == TIFF_RGB) {
            // With 16-bit samples red, green and blue start at bytes 0, 2 and 4. In a
            // little-endian file high is 1, so bytes 1, 3 and 5 are taken.
            colour[0] = source[high];
            colour[1] = source[sampleBytes + high];
            colour[2] = source[2 * sampleBytes + high];
            if (alpha) alpha[x] = source[3 * sampleBytes + high];
        } else {
            // WhiteIsZero grey is stored inverted.
            const uint8_t level = photometric == 0 ? static_cast<uint8_t>(255 - source[high]) : source[high];
            colour[0] = colour[1] = colour[2] = level;
            // Alpha is copied as stored; only the grey level is inverted for WhiteIsZero.
            if (alpha) alpha[x] = source[sampleBytes + high];
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

void TiffCodec::Save(const char* name, Image* source)
{
    file.Close();
    // Saved files are little-endian, to match the 0x4949 mark written below.
    byteOrder.SetOrder(0);
    image = source;
    snprintf(fileName, sizeof fileName, "%s", name);

    // Colour takes 3 bytes per pixel even in the 32-bit format, since alpha lies in a plane of its
    // own. That plane is not saved.
    if (!source || !source->pixels || source->BitsPerPixel(source->format) != 32 ||
        source->BytesPerPixel(source->format) != 3 || source->width <= 0 || source->height <= 0) {
        printf("Save:Tiff: Image has no true-colour pixels - not saved.\n");
        return;
    }
    // Both refusals come before Open, so a file already there under that name is not touched.
    if (int64_t{source->width} * source->height > MAX_TIFF_PIXELS) {
        printf("Save:Tiff: Image too large - not saved.\n");
        return;
    }
    if (file.Open(name, FILE_WRITE | FILE_AUTOCREATE | RANDOM) != FILE_OK) return;
    width = source->width;
    height = source->height;

    file.Write16(0x4949);
    file.Write16(byteOrder.WriteUS(42));
    // The directory starts right after the 8-byte header, which the fixed offsets of the data
    // behind it count on.
    file.Write32(byteOrder.WriteUL(8));
    WriteDirectory();

    file.Close();
    done = 1;
}

void TiffCodec::WriteDirectory()
{
    file.Write16(byteOrder.WriteUS(ENTRY_COUNT));
    if (mode == TIFF_BILEVEL) greySampleBits = 1;
    else if (mode == TIFF_GREY) greySampleBits = bitDepth;
    else if (mode == TIFF_RGB) redSampleBits = greenSampleBits = blueSampleBits = bitDepth;

    // Besides writing, these calls set fields used later: WriteRows needs the rowBytes worked out
    // for StripByteCounts.
    for (int32_t tag : SAVED_TAGS) WriteEntry(tag);
    file.Write32(byteOrder.WriteUL(0));
    // Written in every mode, even where no entry points to it, so that the resolutions and pixels
    // stay at their fixed offsets.
    WriteEntryData(TAG_BITS_PER_SAMPLE);
    WriteEntryData(TAG_X_RESOLUTION);
    WriteEntryData(TAG_Y_RESOLUTION);
    SaveTiff();
}

void TiffCodec::WriteEntry(int32_t tag)
{
    // Sizes above 65535 do not fit a SHORT; a LONG says the same to every reader.
    const auto sizeType = [](int32_t size) { return size > 65535 ? TYPE_LONG : TYPE_SHORT; };
    uint16_t type = TYPE_SHORT;
    uint32_t count = 1;
    uint32_t value = 0;
    switch (tag) {
    case TAG_NEW_SUBFILE_TYPE: type = TYPE_LONG; break;
    case TAG_IMAGE_WIDTH:
        type = sizeType(width);
        value = static_cast<uint32_t>(width);
        break;
    case TAG_IMAGE_LENGTH:
        type = sizeType(height);
        value = static_cast<uint32_t>(height);
        break;
    case TAG_BITS_PER_SAMPLE:
        if (mode == TIFF_BILEVEL || mode == TIFF_GREY) {
            value = static_cast<uint32_t>(greySampleBits);
        } else if (mode == TIFF_RGB) {
            count = 3;
            // Three SHORTs need 6 bytes and the value field has 4, so the entry gives their offset
            // instead.
            value = BITS_VALUES_AT;
        } else {
            printf("Save:Tiff: Unknown TIFF mode.\n");
            FatalEnd();
        }
        samplesPerPixel = static_cast<int32_t>(count);
        break;
    case TAG_COMPRESSION: value = 1; break;
    case TAG_PHOTOMETRIC:
        // 2 is RGB and 1 is BlackIsZero, which agrees with WriteRows, where lighter pixels get
        // higher levels or set bits.
        photometric = mode == TIFF_RGB ? 2 : 1;
        value = static_cast<uint32_t>(photometric);
        break;
    case TAG_STRIP_OFFSETS:
        type = TYPE_LONG;
        value = PIXELS_AT;
        break;
    case TAG_SAMPLES_PER_PIXEL: value = static_cast<uint32_t>(samplesPerPixel); break;
    case TAG_ROWS_PER_STRIP:
        // The whole image is one strip, so one offset and one byte count describe it without
        // lists.
        rowsPerStrip = height;
        stripCount = 1;
        type = sizeType(height);
        value = static_cast<uint32_t>(height);
        break;
    case TAG_STRIP_BYTE_COUNTS: {
        // An 8-bit RGB row of 100 pixels takes 100 * 3 * 8 / 8 = 300 bytes; a bilevel row of 10
        // pixels rounds up to 2.
        int64_t bytes = 0;
        if (mode == TIFF_BILEVEL) bytes = (int64_t{width} + 7) / 8;
        else if (mode == TIFF_GREY) bytes = int64_t{width} * bitDepth / 8;
        else bytes = int64_t{width} * 3 * bitDepth / 8;
        rowBytes = static_cast<int32_t>(bytes);
        stripByteCounts = static_cast<int32_t>(bytes * height);
        type = TYPE_LONG;
        value = static_cast<uint32_t>(stripByteCounts);
        break;
    }
    case TAG_X_RESOLUTION:
        type = TYPE_RATIONAL;
        value = X_RESOLUTION_AT;
        break;
    case TAG_Y_RESOLUTION:
        type = TYPE_RATIONAL;
        value = Y_RESOLUTION_AT;
        break;
    case TAG_PLANAR_CONFIGURATION: value = 1; break; // samples of a pixel side by side
    case TAG_RESOLUTION_UNIT: value = 2; break;
    // Writes nothing, so a tag put in SAVED_TAGS without a case here would leave the directory 12
    // bytes short and the offsets wrong.
    default: return;
    }
    file.Write16(byteOrder.WriteUS(static_cast<uint16_t>(tag)));
    file.Write16(byteOrder.WriteUS(type));
    file.Write32(byteOrder.WriteUL(count));
    // The value goes into the first two bytes and zeros fill the rest, keeping each entry at 12
    // bytes.
    if (type == TYPE_SHORT && count == 1) {
        file.Write16(byteOrder.WriteUS(static_cast<uint16_t>(value)));
        file.Write16(0);
    } else {
        file.Write32(byteOrder.WriteUL(value));
    }
}

void TiffCodec::WriteEntryData(int32_t tag)
{
    if (tag == TAG_BITS_PER_SAMPLE) {
        for (int i = 0; i < 3; ++i) file.Write16(byteOrder.WriteUS(static_cast<uint16_t>(bitDepth)));
    } else if (tag == TAG_X_RESOLUTION || tag == TAG_Y_RESOLUTION) {
        // Numerator and denominator, for a resolution of 1/1.
        file.Write32(byteOrder.WriteUL(1));
        file.Write32(byteOrder.WriteUL(1));
    }
}

// Lets through only the modes and depths that WriteRows can lay out; with any other the game ends
// here.
void TiffCodec::SaveTiff()
{
    const bool supported = (mode == TIFF_RGB && redSampleBits == 8) || mode == TIFF_BILEVEL ||
                           (mode == TIFF_GREY && (bitDepth == 8 || bitDepth == 16 || bitDepth == 32));
    if (!supported) {
        printf("SaveTiff: Given pixel depth and color mode not supported.\n");
        FatalEnd();
    }
    WriteRows();
}

void TiffCodec::WriteRows()
{
    rowBuffer.assign(static_cast<size_t>(rowBytes), 0);
    uint8_t* row = rowBuffer.data();
    const size_t pixelRow = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* colour = image->pixels + static_cast<size_t>(y) * pixelRow;
        if (mode == TIFF_RGB) {
            // Fills the row exactly, as SaveTiff admits only 8-bit samples in this mode and
            // rowBytes is then width * 3.
            memcpy(row, colour, pixelRow);
        } else if (mode == TIFF_GREY) {
            // Every byte of a wider sample takes the level: 8 bits times 257 (or 0x01010101).
            const int32_t bytes = bitDepth / 8;
            for (int32_t x = 0; x < width; ++x) memset(row + x * bytes, Luminance(colour + 3 * x), static_cast<size_t>(bytes));
        } else {
            // Cleared for each row because the bits are only ever set below, and bits of the row
            // before would show through.
            memset(row, 0, static_cast<size_t>(rowBytes));
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
            // Levels from 128 up become white.
            for (int32_t x = 0; x < width; ++x)
                if (Luminance(colour + 3 * x) >= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        file.WriteBytes(rowBytes, row);
    }
}
