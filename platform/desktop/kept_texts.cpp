// The strings drawn on the surfaces' DCs, kept while their pixels are still there, and the
// strings of the last presented frame (kept_texts.h).
#include <platform/desktop/kept_texts.h>

#include <platform/desktop/surfaces.h>

#include <algorithm>
#include <map>

namespace zelvo::platform {

namespace {

std::map<HDC, std::vector<DrawnText>>& DrawnTexts()
{
    static std::map<HDC, std::vector<DrawnText>> texts;
    return texts;
}

// Where a kept string's glyph pixels are on its surface, so that a later change of the surface
// tells whether the picture still shows the string. One per entry of DrawnTexts, in its order.
// A game whose window is not active draws frame after frame that are never presented: without
// this the strings of all of them would pile up until the next presentation.
struct InkMark {
    int left = 0, top = 0, width = 0, height = 0; // the string's cell, clipped to the surface
    uint16_t colour = 0;                          // its pixel value
    std::vector<bool> ink;                        // width * height: pixels that hold the colour
    bool Overlaps(const InkMark& other) const
    {
        return left < other.left + other.width && other.left < left + width && top < other.top + other.height &&
               other.top < top + height;
    }
};

std::map<HDC, std::vector<InkMark>>& InkMarks()
{
    static std::map<HDC, std::vector<InkMark>> marks;
    return marks;
}

} // namespace

const std::vector<DrawnText>& TextsDrawnOn(HDC dc)
{
    return DrawnTexts()[dc];
}

void ForgetTextsDrawnOn(HDC dc)
{
    DrawnTexts().erase(dc);
    InkMarks().erase(dc);
}

namespace {

InkMark MarkInk(const TextTarget& target, int x, int y, const std::u32string& codes, COLORREF colour, const FontChoice& choice)
{
    InkMark mark;
    mark.colour = PackTextColour(colour, target.rgb555);
    const int64_t right = std::min<int64_t>(target.width, static_cast<int64_t>(x) + WidthOfCodes(codes, choice));
    const int64_t bottom = std::min<int64_t>(target.height, static_cast<int64_t>(y) + choice.cell);
    mark.left = std::max(0, x);
    mark.top = std::max(0, y);
    if (right <= mark.left || bottom <= mark.top) return mark; // nothing of it is on the surface
    mark.width = static_cast<int>(right - mark.left);
    mark.height = static_cast<int>(bottom - mark.top);
    mark.ink.resize(static_cast<size_t>(mark.width) * mark.height);
    for (int row = 0; row < mark.height; ++row) {
        const auto* pixels = reinterpret_cast<const uint16_t*>(target.pixels + static_cast<size_t>(mark.top + row) * target.pitchBytes);
        for (int column = 0; column < mark.width; ++column)
            mark.ink[static_cast<size_t>(row) * mark.width + column] = pixels[mark.left + column] == mark.colour;
    }
    return mark;
}

// Whether every glyph pixel of the string still holds its colour; a string with no pixel on the
// surface shows nothing.
bool StillShown(const InkMark& mark, const TextTarget& target)
{
    bool anyInk = false;
    for (int row = 0; row < mark.height; ++row) {
        const auto* pixels = reinterpret_cast<const uint16_t*>(target.pixels + static_cast<size_t>(mark.top + row) * target.pitchBytes);
        for (int column = 0; column < mark.width; ++column) {
            if (!mark.ink[static_cast<size_t>(row) * mark.width + column]) continue;
            if (pixels[mark.left + column] != mark.colour) return false;
            anyInk = true;
        }
    }
    return anyInk;
}

// Drops the kept strings for which `gone` holds.
template <class Gone>
void ForgetTexts(HDC dc, Gone gone)
{
    auto texts = DrawnTexts().find(dc);
    auto marks = InkMarks().find(dc);
    if (texts == DrawnTexts().end() || marks == InkMarks().end() || texts->second.size() != marks->second.size()) return;
    size_t kept = 0;
    for (size_t i = 0; i < texts->second.size(); ++i) {
        if (gone(texts->second[i], marks->second[i])) continue;
        if (kept != i) {
            texts->second[kept] = std::move(texts->second[i]);
            marks->second[kept] = std::move(marks->second[i]);
        }
        ++kept;
    }
    texts->second.resize(kept);
    marks->second.resize(kept);
}

} // namespace

void ForgetTextsNoLongerShown(HDC dc, const SurfaceMemory& memory)
{
    const TextTarget target{memory.pixels, memory.width, memory.height, memory.pitchBytes, memory.rgb555};
    ForgetTexts(dc, [&](const DrawnText&, const InkMark& mark) { return !StillShown(mark, target); });
}

size_t KeptTextCount()
{
    size_t count = 0;
    for (const auto& [dc, texts] : DrawnTexts()) count += texts.size();
    return count;
}

namespace {

std::vector<DrawnText>& LastFrame()
{
    // Never destroyed: the process-end report reads it after static destruction has begun.
    static auto* const texts = new std::vector<DrawnText>;
    return *texts;
}

} // namespace

void TextsPresented(HDC dc)
{
    auto found = DrawnTexts().find(dc);
    LastFrame().clear();
    if (found == DrawnTexts().end()) return;
    LastFrame().swap(found->second);
    DrawnTexts().erase(found);
    InkMarks().erase(dc);
}

const std::vector<DrawnText>& TextsOfLastPresentedFrame()
{
    return LastFrame();
}


// text: the string as it is remembered (the bytes given to TextOutA, UTF-8 for TextOutW).
void KeepText(HDC dc, const TextTarget& target, int x, int y, std::string text, const std::u32string& codes,
              COLORREF colour, const FontChoice& choice)
{
    DrawnText drawn{x, y, std::move(text), colour};
    InkMark mark = MarkInk(target, x, y, codes, colour, choice);
    // The same string drawn again in the same place is kept once, as the newest; a string the
    // new one painted over is kept only while its own pixels are all still there.
    ForgetTexts(dc, [&](const DrawnText& earlier, const InkMark& earlierMark) {
        if (earlier.x == drawn.x && earlier.y == drawn.y && earlier.colour == drawn.colour && earlier.text == drawn.text)
            return true;
        return earlierMark.Overlaps(mark) && !StillShown(earlierMark, target);
    });
    DrawnTexts()[dc].push_back(std::move(drawn));
    InkMarks()[dc].push_back(std::move(mark));
}


} // namespace zelvo::platform
