// png_codec.h: PNG images from and to disk, and pictures of either format.
//
//   Image ship;
//   PngCodec().LoadImage("ship.png", &ship, DRAW_ALPHA);   // Load, then ship.SetPurpose
//   LoadPicture("ship.png", &ship, DRAW_ALPHA);            // a PNG or a TIFF, by its first bytes
//   PngCodec().Save("shot.png", &picture);                 // picture: IMG_32BIT, not yet prepared
//
// Load reads a PNG file through libpng and leaves an IMG_32BIT image (red, green, blue bytes;
// grey repeated in all three), with IMG_ALPHA and an alpha plane where the file has an alpha
// channel or a tRNS chunk. Every colour type and depth loads: grey of 1, 2, 4, 8 and 16 bits,
// grey with alpha, RGB and RGBA of 8 and 16 bits, palettes of 1, 2, 4 and 8 bits with or
// without tRNS, tRNS colour keys on grey and RGB, Adam7 interlacing. 16-bit samples keep their
// most significant 8 bits, as TIFF samples do; narrower grey is spread over 0..255. Gamma, sRGB
// and ICC chunks are not applied: the samples load as stored. An animated PNG loads its default
// image.
//
// What the user is told (every debug.txt line names the file: "Load:Png: NAME: ..."):
//   missing file             message box "Zelvo Error" (".PNG File Not Found: NAME ..."); Load
//                            returns with done 0; LoadImage and LoadPicture end the game
//                            (exit -1) after the box, so a missing asset is never silent
//   not PNG, truncated,      "Load:Png: NAME: REASON - not loaded." on standard output and in
//   a broken CRC, a bad      debug.txt; the image is left as it was, done is 0, the game goes on
//   zlib stream, more than
//   MAX_TIFF_PIXELS pixels
// The size is checked from the header before anything of the image's size is allocated, so a
// file that declares 100000 x 100000 pixels costs nothing.
//
// Save writes an 8-bit RGB file, or RGBA where the image has an alpha plane in use (IMG_ALPHA),
// through File (written whole or not at all). Save needs an IMG_32BIT picture: any other is
// refused with "Save:Png: Image has no true-colour pixels - not saved." on standard output,
// before the file is touched. A write that fails leaves a debug.txt line and done at 0.
//
// LoadPicture looks at the file's first eight bytes: the PNG signature loads through PngCodec,
// anything else through TiffCodec, with all of TiffCodec's own answers.
#ifndef ZELVO_FILES_PNG_CODEC_H
#define ZELVO_FILES_PNG_CODEC_H

#include <cstdint>

#include "../draw/image.h"
#include "../engine/rerev.h" // its #undef of the platform's LoadImage macro

#include "file.h"

class PngCodec {
public:
    Image* image = nullptr;              // being read or written; not owned
    char fileName[FILE_NAME_SIZE] = {};  // copy of the name, at most 99 characters
    int32_t done = 0;                    // 1 when a load or save ran to its end
    int32_t width = 0;                   // from the header
    int32_t height = 0;
    int32_t colourType = -1;             // the header's colour type (0 grey .. 6 RGBA); -1 before
    int32_t bitDepth = 0;                // the header's bits per sample (or palette index)
    int32_t hasAlpha = 0;                // 1 where the image got alpha (a channel or tRNS)
    int32_t interlaced = 0;              // 1 for Adam7

    void LoadImage(const char* fileName, Image* image, int32_t purpose);
    void Load(const char* fileName, Image* image);
    void Save(const char* fileName, Image* image);

private:
    bool LoadFound(const char* name, Image* target); // false: the file was missing
};

// A PNG or a TIFF file, chosen by its first bytes, loaded and given its purpose.
void LoadPicture(const char* fileName, Image* image, int32_t purpose);

#endif
