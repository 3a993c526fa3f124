#include "png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include <engine/debug_log.h>

#include "tiff_codec.h"

namespace {

const char* const PNG_NOT_FOUND_TEXT =
    ".PNG File Not Found: %s\n\nMake sure paths and names of PNG images are correct. If you started the game "
    "outside of Visual C++, make sure the executable is in the correct location to find images.";
const char* const ERROR_CAPTION = "Zelvo Error";
const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void Report(const char* prefix, const char* name, const char* what, bool toStdout)
{
    char line[450];
    snprintf(line, sizeof line, "%s: %s: %s\n", prefix, name, what);
    debugLog.Write(line, "");
    if (toStdout) fputs(line, stdout);
}

void ShowNotFound(const char* text, const char* name)
{
    const int length = snprintf(nullptr, 0, text, name);
    std::string message(static_cast<size_t>(length) + 1, '\0');
    snprintf(&message[0], message.size(), text, name);
    MessageBoxA(nullptr, message.c_str(), ERROR_CAPTION, MB_OK);
}

// What libpng's callbacks share with the code that called it. libpng reports an error by
// calling Failed, which jumps back to the setjmp in Decode or Encode: those functions hold
// nothing with a destructor of its own between the setjmp and the calls that may jump.
struct Session {
    File* file = nullptr;
    int64_t size = 0;
    char reason[200] = {};
    bool writeFailed = false;
};

void Failed(png_structp png, png_const_charp message)
{
    Session* session = static_cast<Session*>(png_get_error_ptr(png));
    if (!session->reason[0]) snprintf(session->reason, sizeof session->reason, "%s", message);
    png_longjmp(png, 1);
}

void Warned(png_structp, png_const_charp) {}

void ReadFromFile(png_structp png, png_bytep data, size_t length)
{
    Session* session = static_cast<Session*>(png_get_io_ptr(png));
    if (length > INT32_MAX || session->file->ReadBytes(static_cast<int32_t>(length), data) != FILE_OK) {
        snprintf(session->reason, sizeof session->reason, "the file ends early");
        png_error(png, "the file ends early");
    }
}

void WriteToFile(png_structp png, png_bytep data, size_t length)
{
    Session* session = static_cast<Session*>(png_get_io_ptr(png));
    if (length > INT32_MAX || session->file->WriteBytes(static_cast<int32_t>(length), data) != FILE_OK) {
        session->writeFailed = true;
        png_error(png, "writing failed");
    }
}

void Flushed(png_structp) {}

// The header, then the rows as 8-bit RGB or RGBA in `pixels` (kept by the caller). False with
// session.reason on any failure; nothing of the image's size is allocated before the header's
// size is known to be within the engine's limit.
bool Decode(Session& session, PngCodec& codec, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, Failed, Warned);
    if (!png) {
        snprintf(session.reason, sizeof session.reason, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        snprintf(session.reason, sizeof session.reason, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &session, ReadFromFile);
    // Only the image is read: text, colour profiles, gamma and the rest are skipped unread
    // (IHDR, PLTE, tRNS, IDAT and IEND are always handled), so that no chunk can ask for a
    // buffer of its declared length, and no gamma or profile is applied.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, 8 << 20);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    codec.width = static_cast<int32_t>(width);
    codec.height = static_cast<int32_t>(height);
    codec.bitDepth = depth;
    codec.colourType = type;
    codec.interlaced = interlace == PNG_INTERLACE_ADAM7;
    // The header's size is refused here, before any row is allocated.
    if (int64_t{width} * height > MAX_TIFF_PIXELS) {
        snprintf(session.reason, sizeof session.reason, "%u x %u pixels is more than the engine takes", width, height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Deflate shrinks data at most 1032 times: a file too small to hold its rows is refused
    // before they are allocated, however small its declared size.
    const uint64_t rowBytes = (uint64_t{width} * png_get_channels(png, info) * static_cast<uint64_t>(depth) + 7) / 8;
    if (uint64_t(session.size) * 1032 + 4096 < uint64_t{height} * (rowBytes + 1)) {
        snprintf(session.reason, sizeof session.reason, "the file is too short to hold %u x %u pixels", width, height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    codec.hasAlpha = alpha;

    // Everything to 8-bit RGB(A): palettes and narrow grey expanded, tRNS made alpha, 16-bit
    // samples cut to their top byte, grey repeated. No gamma: the samples stay as stored.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t channels = alpha ? 4 : 3;
    if (png_get_rowbytes(png, info) != width * channels) {
        snprintf(session.reason, sizeof session.reason, "its pixels do not expand to 8-bit colour");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    pixels.assign(size_t{width} * height * channels, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + size_t{y} * width * channels;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool Encode(Session& session, Image* image, std::vector<uint8_t>& row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, Failed, Warned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const bool alpha = image->HasAlpha() && image->alpha;
    const size_t channels = alpha ? 4 : 3;
    const size_t width = static_cast<size_t>(image->width);
    png_set_write_fn(png, &session, WriteToFile, Flushed);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    row.resize(width * channels);
    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* colour = image->pixels + static_cast<size_t>(y) * width * 3;
        const uint8_t* a = alpha ? image->alpha + static_cast<size_t>(y) * width : nullptr;
        for (size_t x = 0; x < width; ++x) {
            memcpy(&row[x * channels], colour + x * 3, 3);
            if (a) row[x * channels + 3] = a[x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EndsWithPng(const char* name)
{
    const size_t length = strlen(name);
    if (length < 4) return false;
    const char* tail = name + length - 4;
    return tail[0] == '.' && (tail[1] | 0x20) == 'p' && (tail[2] | 0x20) == 'n' && (tail[3] | 0x20) == 'g';
}

} // namespace

void PngCodec::Load(const char* name, Image* target)
{
    LoadFound(name, target);
}

void PngCodec::LoadImage(const char* name, Image* target, int32_t purpose)
{
    if (!LoadFound(name, target)) FatalEnd();
    if (target) target->SetPurpose(purpose);
}

bool PngCodec::LoadFound(const char* name, Image* target)
{
    image = target;
    done = 0;
    width = height = bitDepth = hasAlpha = interlaced = 0;
    colourType = -1;
    snprintf(fileName, sizeof fileName, "%s", name);

    File file;
    const int32_t opened = file.Open(name, FILE_READ | RANDOM);
    if (opened == FILE_NOTEXIST) {
        Report("Load:Png", fileName, "File not found - not loaded.", false);
        ShowNotFound(PNG_NOT_FOUND_TEXT, name);
        return false;
    }
    if (opened != FILE_OK) {
        Report("Load:Png", fileName, "the file cannot be opened - not loaded.", true);
        return true;
    }
    uint8_t signature[8] = {};
    if (file.ReadBytes(8, signature) != FILE_OK || memcmp(signature, SIGNATURE, 8) != 0) {
        Report("Load:Png", fileName, "not a PNG file - not loaded.", true);
        return true;
    }
    file.Seek(0);

    Session session;
    session.file = &file;
    session.size = file.Size();
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (!Decode(session, *this, pixels, rows)) {
        char what[300];
        snprintf(what, sizeof what, "%s - not loaded.", session.reason[0] ? session.reason : "not decoded");
        Report("Load:Png", fileName, what, true);
        return true;
    }
    if (!target) return true;

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    target->Create(width, height, static_cast<uint8_t>(IMG_32BIT | (hasAlpha ? IMG_ALPHA : 0)));
    if (!target->pixels || !target->alpha) {
        Report("Load:Png", fileName, "out of memory - not loaded.", true);
        return true;
    }
    if (hasAlpha) {
        for (size_t i = 0; i < count; ++i) {
            memcpy(target->pixels + i * 3, &pixels[i * 4], 3);
            target->alpha[i] = pixels[i * 4 + 3];
        }
    } else {
        memcpy(target->pixels, pixels.data(), count * 3);
    }
    done = 1;
    return true;
}

void PngCodec::Save(const char* name, Image* source)
{
    image = source;
    done = 0;
    snprintf(fileName, sizeof fileName, "%s", name);
    if (!source || !(source->format & IMG_32BIT) || !source->pixels || source->width <= 0 || source->height <= 0) {
        printf("Save:Png: Image has no true-colour pixels - not saved.\n");
        return;
    }
    File file;
    if (file.Open(name, FILE_WRITE | FILE_AUTOCREATE | RANDOM) != FILE_OK) {
        Report("Save:Png", fileName, "the file cannot be written - not saved.", false);
        return;
    }
    Session session;
    session.file = &file;
    std::vector<uint8_t> row;
    // A file libpng gave up on is not written at all: the failed write keeps the old file.
    const bool encoded = Encode(session, source, row);
    if (!encoded) file.writeResult = FILE_WRITEERROR;
    if (file.Close() != FILE_OK || !encoded) {
        Report("Save:Png", fileName, "writing failed - the file is incomplete.", false);
        return;
    }
    width = source->width;
    height = source->height;
    done = 1;
}

void LoadPicture(const char* name, Image* target, int32_t purpose)
{
    File file;
    const int32_t opened = file.Open(name, FILE_READ | RANDOM);
    if (opened == FILE_NOTEXIST) {
        // The box of the format the name gives: the PNG reader's, or the TIFF reader's own.
        if (EndsWithPng(name)) ShowNotFound(PNG_NOT_FOUND_TEXT, name);
        else TiffCodec().Load(name, target);
        FatalEnd();
    }
    uint8_t signature[8] = {};
    const bool png = opened == FILE_OK && file.ReadBytes(8, signature) == FILE_OK && memcmp(signature, SIGNATURE, 8) == 0;
    file.Close();
    if (png) PngCodec().LoadImage(name, target, purpose);
    else TiffCodec().LoadImage(name, target, purpose);
}
