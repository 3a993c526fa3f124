// tiff_codec.h: TIFF images from and to disk.
//
//   Image sprite;
//   TiffCodec().LoadImage("ball.tif", &sprite, DRAW_MASKED);  // Load, then sprite.SetPurpose
//
//   TiffCodec codec;                                          // writing: choose mode and depth
//   codec.mode = TIFF_RGB;
//   codec.bitDepth = 8;                                       // bits of each sample
//   codec.Save("shot.tif", &picture);                         // picture: IMG_32BIT, not yet prepared
//
// Load reads the first image of a TIFF file in either byte order and leaves an IMG_32BIT image
// (red, green, blue bytes; grey repeated in all three), plus an alpha plane when the file has
// an ExtraSamples entry and a sample for it. What it decodes:
//   compression     none, PackBits (32773), LZW (5), Deflate (8 and 32946, through zlib), with
//                   horizontal differencing (Predictor 2) for LZW and Deflate
//   layout          strips (one or many, SHORT or LONG tables) or tiles; samples side by side
//                   or in separate planes (PlanarConfiguration 2); either FillOrder
//   RGB             8, 16 or 32 bits per sample, 1, 2 and 4 too; with or without alpha
//   grey            1 (black and white), 2, 4, 8, 16 or 32 bits, with or without alpha;
//                   WhiteIsZero inverted
//   palette         1, 2, 4 or 8-bit indices into a ColorMap: its 16-bit entries' top 8 bits
//                   (a map whose values all stay below 256 is taken as 8-bit values, as libtiff
//                   does, with a warning in debug.txt)
// Samples of 16 and 32 bits keep their most significant 8 bits; narrower ones are spread over
// 0..255 (a 4-bit sample times 17). Associated and unassociated alpha are kept as stored. Where
// SamplesPerPixel and the BitsPerSample count differ, SamplesPerPixel decides (one BitsPerSample
// value then stands for every sample), as in libtiff. Orientation is not applied: rows load
// top row of the file first.
//
// What the user sees (every line in debug.txt names the file: "Load:Tiff: NAME: ..."):
//   missing file                  message box "Zelvo Error": ".TIF File Not Found: NAME ...";
//                                 debug.txt says so too
//   a compression still not       message box "Zelvo Error" (its text names LZW, for every
//   decoded (CCITT, JPEG, ...)    compression); the image is left as it was; debug.txt
//                                 names the compression
//   what cannot be shown          "Load:Tiff: NAME: REASON - not loaded." on standard output
//   truthfully: signed or         and in debug.txt; the image is left as it was
//   floating-point samples,
//   CMYK, YCbCr, CIELab, bit
//   counts other than 1, 2, 4, 8,
//   16, 32, samples of different
//   sizes, more than 8 samples,
//   palettes without their
//   ColorMap, Predictor 3
//   more than one image           "Load:Tiff: (Warning only) File contains multiple tiff
//                                 images - reading only first." on standard output
//   not TIFF, or its header or    "Load:Tiff: File is corrupted, or is not a .TIFF file." on
//   directory lies outside the    standard output, exit code -1 (FatalEnd, file.h); debug.txt
//   file                          first says which file and why
//   BitsPerSample count not 1..4  "Load:Tiff: Unknown TIFF mode." on standard output, exit -1
//   no usable size (0, or more    "Load:Tiff: Image size not supported - not loaded." on
//   than MAX_TIFF_PIXELS pixels)  standard output; the image is left as it was
//   strips or tiles past the end  the rows decoded whole load; the rest stay black, with
//   of the file, cut short, or    "Load:Tiff: (Warning only) Pixel data missing - part of the
//   whose compressed stream ends  image left black." on standard output; LZW in the form of
//   early or breaks off           libtiff before 5.0 is not decoded and told this way
//
// Uncompressed strips are read row by row from their offsets (their byte counts are not
// needed); compressed ones through their byte counts, or to the end of the file without them.
// The number of strips read is the smaller of what RowsPerStrip gives and what StripOffsets
// holds. A missing or 0 RowsPerStrip means one strip. Rows have no width limit beyond
// MAX_TIFF_PIXELS.
//
// Save writes an uncompressed little-endian TIFF of one strip: a 204-byte header, directory
// and values, then the rows. TIFF_RGB with 8 bits per sample writes the picture's red, green
// and blue; TIFF_GREY (8, 16 or 32 bits) writes its luminance; TIFF_BILEVEL writes 1 where the
// luminance is 128 or more (BlackIsZero). Widths and heights above 65535 are written as LONG.
// The fourteenth entry is PlanarConfiguration 1 (placed before ResolutionUnit), not an empty
// ColorMap, which readers warn about in a picture without a palette; sizes and offsets are
// those of the fixed layout all the same.
// Save needs an IMG_32BIT picture (as Load leaves it, before SetPurpose): any other is refused
// with "Save:Tiff: Image has no true-colour pixels - not saved." on standard output, before
// the file is touched. An unknown mode, and depths it cannot write, end the process (-1)
// after their line on standard output and one in debug.txt, also before the file is touched
// (an existing file keeps its bytes). A write that fails (a full disk) leaves the line
// "Save:Tiff: NAME: writing failed - the file is incomplete." in debug.txt and done at 0.
//
// bitDepth means bits per pixel after a Load and bits per sample to Save. A codec that loaded
// a file and saves without being given a depth again (bitDepth still what Load left) saves
// the file's bits per sample where it can write them, else 8:
//   TiffCodec codec;
//   codec.Load("in.tif", &picture);    // an RGB file: mode TIFF_RGB, bitDepth 24
//   codec.Save("out.tif", &picture);   // written with 8 bits per sample
#ifndef ZELVO_FILES_TIFF_CODEC_H
#define ZELVO_FILES_TIFF_CODEC_H

#include <cstdint>
#include <memory>
#include <vector>

#include "../draw/image.h"
#include "../engine/rerev.h" // its #undef of the platform's LoadImage macro

#include "byte_order.h"
#include "file.h"
#include "tiff_decoders.h"

// Colour modes.
constexpr int32_t TIFF_BILEVEL = 0;
constexpr int32_t TIFF_GREY = 1;
constexpr int32_t TIFF_RGB = 2;
constexpr int32_t TIFF_PALETTE = 3;

// The largest picture Load accepts: 8192 x 8192 pixels, or any other shape of that many.
constexpr int64_t MAX_TIFF_PIXELS = int64_t{1} << 26;

class TiffCodec {
public:
    Image* image;                      // being read or written; not owned
    char fileName[FILE_NAME_SIZE];     // copy of the name, at most 99 characters
    int32_t done;                      // 1 when a load or save ran to its end
    uint64_t storedBytesRead = 0; // bytes of compressed strips and tiles the last Load read
    int32_t width;                     // ImageWidth
    int32_t height;                    // ImageLength
    int32_t imageFormat;               // flags given to the Image's Create
    int32_t mode;                      // TIFF_BILEVEL .. TIFF_PALETTE
    int32_t hasAlpha;                  // 1 with an ExtraSamples entry
    int32_t samplesPerPixel;           // the BitsPerSample count (reader); SamplesPerPixel (writer)
    int32_t bitsOffset;                // the BitsPerSample value field
    int32_t redSampleBits, greenSampleBits, blueSampleBits;
    int32_t alphaSampleBits;           // 0 without alpha
    int32_t greySampleBits;            // the single sample of bilevel and grey images
    int32_t compression;
    int32_t photometric;
    int32_t stripCount;
    int32_t stripOffsets;              // the StripOffsets value field
    int32_t stripByteCounts;           // the StripByteCounts value field
    int32_t rowsPerStrip;
    int32_t bitDepth;                  // reader: bits per pixel; writer: bits of each sample
    int32_t rowBytes;                  // bytes of one row of a strip or tile, as decoded

    TiffCodec();
    explicit TiffCodec(Image* image);
    ~TiffCodec();
    TiffCodec(const TiffCodec&) = delete;
    TiffCodec& operator=(const TiffCodec&) = delete;

    void LoadImage(const char* fileName, Image* image, int32_t purpose);
    void Load(const char* fileName, Image* image);
    void Save(const char* fileName, Image* image);

    // Steps of Load, on the open file and the codec's byte order. ReadStrips reads the strips
    // or the tiles; ReadStrip reads the strip of the first plane that starts at firstRow.
    void ReadDirectory();
    void ReadEntry();
    void ReadStrips();
    void ReadStrip(uint32_t offset, int64_t firstRow);

    // Steps of Save.
    void WriteDirectory();
    void WriteEntry(int32_t tag);
    void WriteEntryData(int32_t tag);
    void SaveTiff();

private:
    // An entry whose values may lie in its value field or elsewhere in the file.
    struct Values {
        bool seen = false;
        uint16_t type = 0;
        uint32_t count = 0;
        uint8_t field[8] = {};         // 4 bytes in a classic file, 8 in a BigTIFF one
    };

    File file;
    ByteOrder byteOrder;

    // What the reader learns beside the fields above.
    int64_t fileSize = 0;
    Values bitsValues, offsetValues, countValues, colourMapValues, sampleFormatValues;
    Values tileOffsetValues, tileCountValues, extraValues;
    bool big = false;                  // BigTIFF: 64-bit offsets and counts, 20-byte entries
    bool associatedAlpha = false;      // ExtraSamples 1: the colours are premultiplied
    bool sawRowsPerStrip = false;
    bool sawPhotometric = false;
    bool sawExtraSamples = false;
    int32_t samplesTag = 0;            // SamplesPerPixel; 0 when the file has none
    int32_t planar = 1;                // PlanarConfiguration
    int32_t predictor = 1;
    int32_t fillOrder = 1;
    uint32_t tileWidth = 0, tileLength = 0;
    bool rowsMissing = false;          // some row was not in the file
    const char* missingReason = nullptr;

    // How the pixels are stored, once the directory is read.
    int32_t samples = 0;               // samples of a pixel (SamplesPerPixel where given)
    int32_t sampleBitCount = 0;        // bits of each sample
    int32_t colourSamples = 0;         // 3 RGB, 1 grey or palette index
    bool tiled = false;
    int64_t chunkWidth = 0;            // pixels of a strip's or tile's row
    int64_t chunkRows = 0;             // rows of a strip or tile
    int32_t chunkSamples = 0;          // samples of a pixel in one strip or tile (1 for planes)
    int64_t stripRows = 0;             // rows of each strip as read
    uint8_t palette[256 * 3] = {};
    std::vector<uint8_t> rowBuffer;
    std::vector<uint8_t> input;        // a compressed strip or tile as stored
    std::vector<uint8_t> expanded;     // uncompressed rows read some at a time
    int32_t loadedBitDepth = -1;       // bitDepth as the last Load left it; -1 after none
    // The last compressed strip's decoder, kept for the next strip of the same compression.
    std::unique_ptr<StripDecoder> decoder;
    std::unique_ptr<StripDecoder> (*decoderMaker)() = nullptr;

    void ResetFields();
    bool Read16(uint16_t* value);
    bool Read32(uint32_t* value);
    bool Read64(uint64_t* value);
    bool ReadOffset(uint64_t* value);
    uint64_t Value64(const uint8_t* bytes) const;
    uint64_t WhereValuesAre(const Values& values) const;
    void Unpremultiply();
    bool Fits(uint64_t offset, uint64_t bytes) const;
    std::vector<uint32_t> ReadValues(const Values& values, uint64_t most);
    void Log(const char* format, ...);
    void Refuse(const char* format, ...);
    [[noreturn]] void Corrupted(const char* reason);
    bool PrepareImage();
    uint64_t MostDecodedBytes() const;
    bool ReadPalette();
    void ReadChunk(uint32_t offset, uint64_t storedBytes, bool bytesKnown, int64_t firstColumn, int64_t firstRow, int32_t plane);
    void DecodeRow(const uint8_t* source, int64_t row, int64_t firstColumn, int32_t plane);
    void WriteRows();
    [[noreturn]] void SaveFatal(const char* line);
};

#endif
