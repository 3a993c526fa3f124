// back_buffer.h: a 16-bit back buffer on plain memory, laid out as the display stage would lay
// it out, for drawing tests that do not start the engine.
//
//   BackBuffer view(64, 48, Layout::RGB565);   // pixel format, Zelvo's layout, slots, clip
//   Zelvo.DrawMasked(3, 4, &sprite);
//   EXPECT_EQ(view.At(3, 4), 0x1234);
//
// The buffer has guard rows above and below the view, filled with a pattern, so a write
// that leaves the view shows up in GuardsIntact().
#ifndef ZELVO_TESTS_DRAW_BACK_BUFFER_H
#define ZELVO_TESTS_DRAW_BACK_BUFFER_H

#include <cstdint>
#include <cstring>
#include <vector>

#include <zelvo.h>

enum class Layout { RGB565, RGB555 };

inline void SetPixelFormat(Layout layout)
{
    if (layout == Layout::RGB565) {
        redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
        redShift = 11, greenShift = 5, blueShift = 0;
        redBits = 5, greenBits = 6, blueBits = 5;
    } else {
        redMask = 0x7C00, greenMask = 0x03E0, blueMask = 0x001F;
        redShift = 10, greenShift = 5, blueShift = 0;
        redBits = 5, greenBits = 5, blueBits = 5;
    }
}

class BackBuffer {
public:
    static constexpr int GUARD_ROWS = 4;
    static constexpr uint16_t GUARD = 0xA5C3;

    // stride: pixels from one row to the next (the width when 0).
    BackBuffer(int width, int height, Layout layout, int stride = 0)
        : width_(width), height_(height), stride_(stride ? stride : width),
          memory_(static_cast<size_t>(stride_) * (height + 2 * GUARD_ROWS), GUARD)
    {
        SetPixelFormat(layout);
        Zelvo.backBits = reinterpret_cast<uint8_t*>(memory_.data() + static_cast<size_t>(stride_) * GUARD_ROWS);
        Zelvo.pitchBytes = stride_ * 2;
        Zelvo.viewWidth = stride_;
        Zelvo.viewHeight = height;
        for (int i = 0; i <= height && i < ROW_TABLE_SIZE; ++i) Zelvo.rowOffset[i] = i * Zelvo.pitchBytes;
        Zelvo.bufferBytes = stride_ * height * 2;
        Zelvo.drawTable = {slot::DrawPixel, slot::DrawSolid, slot::DrawMasked, slot::DrawAlpha, slot::DrawAdditive};
        Zelvo.SetClip(0, 0, width - 1, height - 1);
        Fill(0);
    }
    ~BackBuffer() { Zelvo.backBits = nullptr; }
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    uint16_t& At(int x, int y) { return View()[static_cast<size_t>(y) * stride_ + x]; }
    uint16_t* View() { return reinterpret_cast<uint16_t*>(Zelvo.backBits); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }

    // Every pixel of every row (including the padding beyond the width) set to value.
    void Fill(uint16_t value)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < stride_; ++x) At(x, y) = value;
    }

    // The rows of the view, padding included, as one array.
    std::vector<uint16_t> Snapshot()
    {
        std::vector<uint16_t> rows(static_cast<size_t>(stride_) * height_);
        std::memcpy(rows.data(), View(), rows.size() * sizeof(uint16_t));
        return rows;
    }

    void Load(const std::vector<uint16_t>& rows)
    {
        for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(stride_) * height_; ++i) View()[i] = rows[i];
    }

    bool GuardsIntact() const
    {
        const size_t guard = static_cast<size_t>(stride_) * GUARD_ROWS;
        for (size_t i = 0; i < guard; ++i)
            if (memory_[i] != GUARD || memory_[memory_.size() - 1 - i] != GUARD) return false;
        return true;
    }

private:
    int width_, height_, stride_;
    std::vector<uint16_t> memory_;
};

#endif
