// tiff_tags.h: the numbers of the TIFF format the reader and the writer use: field types, tags
// and compressions (TIFF 6.0, BigTIFF's two types, Adobe's and the older Deflate number). Shared
// with the tests and the tools that write TIFF files.
#ifndef ZELVO_FILES_TIFF_TAGS_H
#define ZELVO_FILES_TIFF_TAGS_H

#include <cstdint>

namespace zelvo::tiff {

constexpr uint16_t TYPE_BYTE = 1;
constexpr uint16_t TYPE_SHORT = 3;
constexpr uint16_t TYPE_LONG = 4;
constexpr uint16_t TYPE_RATIONAL = 5;
constexpr uint16_t TYPE_LONG8 = 16; // BigTIFF's
constexpr uint16_t TYPE_IFD8 = 18;

constexpr uint16_t TAG_NEW_SUBFILE_TYPE = 254;
constexpr uint16_t TAG_IMAGE_WIDTH = 256;
constexpr uint16_t TAG_IMAGE_LENGTH = 257;
constexpr uint16_t TAG_BITS_PER_SAMPLE = 258;
constexpr uint16_t TAG_COMPRESSION = 259;
constexpr uint16_t TAG_PHOTOMETRIC = 262;
constexpr uint16_t TAG_FILL_ORDER = 266;
constexpr uint16_t TAG_STRIP_OFFSETS = 273;
constexpr uint16_t TAG_SAMPLES_PER_PIXEL = 277;
constexpr uint16_t TAG_ROWS_PER_STRIP = 278;
constexpr uint16_t TAG_STRIP_BYTE_COUNTS = 279;
constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr uint16_t TAG_Y_RESOLUTION = 283;
constexpr uint16_t TAG_RESOLUTION_UNIT = 296;
constexpr uint16_t TAG_PLANAR_CONFIGURATION = 284;
constexpr uint16_t TAG_PREDICTOR = 317;
constexpr uint16_t TAG_COLOR_MAP = 320;
constexpr uint16_t TAG_TILE_WIDTH = 322;
constexpr uint16_t TAG_TILE_LENGTH = 323;
constexpr uint16_t TAG_TILE_OFFSETS = 324;
constexpr uint16_t TAG_TILE_BYTE_COUNTS = 325;
constexpr uint16_t TAG_EXTRA_SAMPLES = 338;
constexpr uint16_t TAG_SAMPLE_FORMAT = 339;

constexpr int32_t COMPRESSION_NONE = 1;
constexpr int32_t COMPRESSION_LZW = 5;
constexpr int32_t COMPRESSION_DEFLATE = 8;          // Adobe's number for it
constexpr int32_t COMPRESSION_PACKBITS = 32773;
constexpr int32_t COMPRESSION_OLD_DEFLATE = 32946;   // the number first used

} // namespace zelvo::tiff

#endif
