// The TIFF writer: Save's one layout, a little-endian file of one strip, its directory first.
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

// Where the writer puts what does not fit in an entry, and the pixels.
constexpr uint32_t BITS_VALUES_AT = 182;
// Each offset follows from the bytes before it: header 8, entry count 2, 14 entries of 12 bytes,
// next-directory offset 4, so 182 for the bit depths. Three SHORTs of 6 bytes lead to 188, and two
// RATIONALs of 8 bytes to 196 and 204.
constexpr uint32_t X_RESOLUTION_AT = 188;
constexpr uint32_t Y_RESOLUTION_AT = 196;
constexpr uint32_t PIXELS_AT = 204;
// Adding or removing a tag changes the directory by 12 bytes, so all four offsets above must move
// with this count.
constexpr int32_t ENTRY_COUNT = 14;

// TIFF wants entries in ascending tag order. The bit depth entry must also precede the samples
// entry, because WriteEntry sets samplesPerPixel while writing the former.
const int32_t SAVED_TAGS[ENTRY_COUNT] = {
    TAG_NEW_SUBFILE_TYPE, TAG_IMAGE_WIDTH,     TAG_IMAGE_LENGTH,      TAG_BITS_PER_SAMPLE, TAG_COMPRESSION,
    TAG_PHOTOMETRIC,      TAG_STRIP_OFFSETS,   TAG_SAMPLES_PER_PIXEL, TAG_ROWS_PER_STRIP,  TAG_STRIP_BYTE_COUNTS,
    TAG_X_RESOLUTION,     TAG_Y_RESOLUTION,    TAG_PLANAR_CONFIGURATION, TAG_RESOLUTION_UNIT};

// The grey level a picture's colour is saved as (ITU-R BT.601 weights, rounded).
uint8_t Luminance(const uint8_t* rgb)
{
    // The weights add up to 256, so white gives (65280 + 128) >> 8 = 255 and the result always
    // fits a byte.
    return static_cast<uint8_t>((77 * rgb[0] + 150 * rgb[1] + 29 * rgb[2] + 128) >> 8);
}

} // namespace

// Checks everything first, then writes front to back without seeking. done stays 0 on every early
// return and becomes 1 only after Close succeeds.
void TiffCodec::Save(const char* name, Image* source)
{
    file.Close();
    byteOrder.SetOrder(0);
    image = source;
    done = 0;
    snprintf(fileName, sizeof fileName, "%s", name);

    // WriteRows steps through the pixels at three bytes each, so other formats are turned away
    // here.
    if (!source || !source->pixels || source->BitsPerPixel(source->format) != 32 ||
        source->BytesPerPixel(source->format) != 3 || source->width <= 0 || source->height <= 0) {
        printf("Save:Tiff: Image has no true-colour pixels - not saved.\n");
        return;
    }
    if (int64_t{source->width} * source->height > MAX_TIFF_PIXELS) {
        printf("Save:Tiff: Image too large - not saved.\n");
        return;
    }
    // The depth is the caller's. One that a Load left behind is that file's bits per pixel,
    // not bits per sample: the file's bits per sample are taken instead where they can be
    // written, else the 8 bits of each sample the picture holds.
    if (loadedBitDepth >= 0 && bitDepth == loadedBitDepth) {
        // The three colour samples are taken to be equally deep, so red stands for all of them.
        const int32_t perSample = mode == TIFF_RGB ? redSampleBits : greySampleBits;
        const bool writable = mode == TIFF_BILEVEL || (mode == TIFF_RGB && perSample == 8) ||
                              (mode == TIFF_GREY && (perSample == 8 || perSample == 16 || perSample == 32));
        // An RGB file loaded at 24 bits per pixel with 8-bit samples is saved with 8; one with
        // 16-bit samples also falls back to 8.
        bitDepth = writable ? perSample : 8;
    }
    // From here on bitDepth counts as the caller's, so a second Save does not convert it again.
    loadedBitDepth = -1;
    // Everything that would end the process is asked before the file is touched.
    if (mode != TIFF_BILEVEL && mode != TIFF_GREY && mode != TIFF_RGB) SaveFatal("Save:Tiff: Unknown TIFF mode.\n");
    if (!(mode == TIFF_BILEVEL || (mode == TIFF_RGB && bitDepth == 8) ||
          (mode == TIFF_GREY && (bitDepth == 8 || bitDepth == 16 || bitDepth == 32))))
        SaveFatal("SaveTiff: Given pixel depth and color mode not supported.\n");

    if (file.Open(name, FILE_WRITE | FILE_AUTOCREATE | RANDOM) != FILE_OK) {
        char line[200];
        snprintf(line, sizeof line, "Save:Tiff: %s: the file cannot be created - not saved.\n", fileName);
        debugLog.Write(line, "");
        return;
    }
    width = source->width;
    height = source->height;

    // Both bytes are 'I', so this mark reads the same in either byte order and needs no
    // conversion.
    file.Write16(0x4949);
    file.Write16(byteOrder.WriteUS(42));
    // The directory starts right behind the 8-byte header.
    file.Write32(byteOrder.WriteUL(8));
    WriteDirectory();

    // The writes are buffered: a full disk shows at the latest at Close, which then leaves any
    // old file of that name as it was.
    if (file.Close() != FILE_OK) {
        char line[200];
        snprintf(line, sizeof line, "Save:Tiff: %s: writing failed - not saved.\n", fileName);
        debugLog.Write(line, "");
        return;
    }
    done = 1;
}

void TiffCodec::SaveFatal(const char* line)
{
    char logged[300];
    // The precision drops the last character of line, its newline, so the mode and depth can
    // follow on the same log line. A line passed in must therefore not be empty.
    snprintf(logged, sizeof logged, "Save:Tiff: %s: %.*s (mode %d, bitDepth %d) - not saved.\n", fileName,
             static_cast<int>(strlen(line)) - 1, line, mode, bitDepth);
    debugLog.Write(logged, "");
    printf("%s", line);
    FatalEnd();
}

// Writes the rest of the file in the order the fixed offsets assume. The sample depths are set
// first because WriteEntry and SaveTiff read them.
void TiffCodec::WriteDirectory()
{
    file.Write16(byteOrder.WriteUS(ENTRY_COUNT));
    if (mode == TIFF_BILEVEL) greySampleBits = 1;
    else if (mode == TIFF_GREY) greySampleBits = bitDepth;
    else if (mode == TIFF_RGB) redSampleBits = greenSampleBits = blueSampleBits = bitDepth;

    for (int32_t tag : SAVED_TAGS) WriteEntry(tag);
    // A next-directory offset of zero ends the chain: the file holds one picture.
    file.Write32(byteOrder.WriteUL(0));
    WriteEntryData(TAG_BITS_PER_SAMPLE);
    WriteEntryData(TAG_X_RESOLUTION);
    WriteEntryData(TAG_Y_RESOLUTION);
    SaveTiff();
}

// Writes one 12-byte entry: tag, type, count, then the value itself or the offset of data too big
// for four bytes. On the way it sets fields that later entries and WriteRows use.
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
            // Three SHORTs take 6 bytes, more than the value field holds, so the entry points to
            // them.
            value = BITS_VALUES_AT;
        } else {
            printf("Save:Tiff: Unknown TIFF mode.\n");
            FatalEnd();
        }
        samplesPerPixel = static_cast<int32_t>(count);
        break;
    case TAG_COMPRESSION: value = 1; break;
    case TAG_PHOTOMETRIC:
        // 2 means RGB; 1 means that zero is black, which matches WriteRows giving light pixels the
        // higher values.
        photometric = mode == TIFF_RGB ? 2 : 1;
        value = static_cast<uint32_t>(photometric);
        break;
    case TAG_STRIP_OFFSETS:
        type = TYPE_LONG;
        value = PIXELS_AT;
        break;
    case TAG_SAMPLES_PER_PIXEL: value = static_cast<uint32_t>(samplesPerPixel); break;
    case TAG_ROWS_PER_STRIP:
        rowsPerStrip = height;
        stripCount = 1;
        type = sizeType(height);
        value = static_cast<uint32_t>(height);
        break;
    case TAG_STRIP_BYTE_COUNTS: {
        int64_t bytes = 0;
        // Bilevel rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes.
        if (mode == TIFF_BILEVEL) bytes = (int64_t{width} + 7) / 8;
        else if (mode == TIFF_GREY) bytes = int64_t{width} * bitDepth / 8;
        else bytes = int64_t{width} * 3 * bitDepth / 8;
        // WriteRows sizes its buffer and each write by rowBytes, which keeps the strip as long as
        // this entry declares.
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
    default: return;
    }
    file.Write16(byteOrder.WriteUS(static_cast<uint16_t>(tag)));
    file.Write16(byteOrder.WriteUS(type));
    file.Write32(byteOrder.WriteUL(count));
    // A single SHORT sits in the first two bytes of the value field, with two zero bytes filling
    // it up.
    if (type == TYPE_SHORT && count == 1) {
        file.Write16(byteOrder.WriteUS(static_cast<uint16_t>(value)));
        file.Write16(0);
    } else {
        file.Write32(byteOrder.WriteUL(value));
    }
}

// Must be called in the order of the offsets, since the data lands wherever the file has got to.
void TiffCodec::WriteEntryData(int32_t tag)
{
    if (tag == TAG_BITS_PER_SAMPLE) {
        // Written in every mode, though only RGB points here; leaving it out would shift the
        // resolutions and pixels by 6 bytes.
        for (int i = 0; i < 3; ++i) file.Write16(byteOrder.WriteUS(static_cast<uint16_t>(bitDepth)));
    } else if (tag == TAG_X_RESOLUTION || tag == TAG_Y_RESOLUTION) {
        // Numerator and denominator, giving a resolution of 1/1.
        file.Write32(byteOrder.WriteUL(1));
        file.Write32(byteOrder.WriteUL(1));
    }
}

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
    // Source rows follow each other without padding.
    const size_t pixelRow = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* colour = image->pixels + static_cast<size_t>(y) * pixelRow;
        if (mode == TIFF_RGB) {
            memcpy(row, colour, pixelRow);
        } else if (mode == TIFF_GREY) {
            // Every byte of a wider sample takes the level: 8 bits times 257 (or 0x01010101).
            const int32_t bytes = bitDepth / 8;
            for (int32_t x = 0; x < width; ++x) memset(row + x * bytes, Luminance(colour + 3 * x), static_cast<size_t>(bytes));
        } else {
            // Bits are only ever set below, so the previous row's must be cleared first. The
            // leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            memset(row, 0, static_cast<size_t>(rowBytes));
            for (int32_t x = 0; x < width; ++x)
                if (Luminance(colour + 3 * x) >= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        file.WriteBytes(rowBytes, row);
    }
}
