// ZELVO_SCREENSHOT: a window's picture saved as an 8-bit RGB PNG file (libpng). Each 16-bit
// channel is widened by repeating its top bits, so 0 stays 0 and full intensity gives 255.
#include <png.h>

#include <cstdio>
#include <vector>

#include <platform/desktop/desktop.h>
#include <platform/devices/kit/device_kit.h>

namespace zelvo::platform {

// Converts the picture one row at a time into a single reused RGB buffer and hands each row to
// libpng; true only when the file was also closed without error.
bool SavePicturePng(const PictureCopy& picture, const char* path)
{
    // Checked before fopen, whose "wb" would empty a file already at that path.
    if (picture.width <= 0 || picture.height <= 0) return false;
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    // Built before setjmp, so an error jump does not skip its construction and the return there
    // still frees it.
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    // libpng reports later errors by jumping back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are packed without padding, so the stride is the width in pixels.
        const uint16_t* pixels = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            const unsigned p = pixels[x];
            uint8_t* out = row.data() + x * 3;
            if (picture.rgb555) {
                out[0] = static_cast<uint8_t>(Widen5((p >> 10) & 31));
                out[1] = static_cast<uint8_t>(Widen5((p >> 5) & 31));
            } else {
                // For example 0xF800 gives red 31, widened to 255, with green and blue 0.
                out[0] = static_cast<uint8_t>(Widen5((p >> 11) & 31));
                out[1] = static_cast<uint8_t>(Widen6((p >> 5) & 63));
            }
            out[2] = static_cast<uint8_t>(Widen5(p & 31));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may show only here.
    return fclose(file) == 0;
}

} // namespace zelvo::platform
