#include "sdl_message_box.h"

#include <platform/win32/gdi_text.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace zelvo::platform {

namespace {

constexpr int MARGIN = 20;
constexpr int LINE_GAP = 2;
constexpr int BUTTON_WIDTH = 88;
constexpr int BUTTON_HEIGHT = 26;
constexpr int MIN_WIDTH = 240;

void WrapLine(const std::string& line, int maxWidth, int (*width)(const char*, int), std::vector<std::string>* lines)
{
    size_t start = 0;
    while (start < line.size()) {
        // The longest piece from `start` that fits, ended at a space where there is one.
        size_t end = start, lastSpace = std::string::npos;
        while (end < line.size() && width(line.data() + start, static_cast<int>(end + 1 - start)) <= maxWidth) {
            if (line[end] == ' ') lastSpace = end;
            ++end;
        }
        if (end == line.size()) {
            lines->push_back(line.substr(start));
            return;
        }
        if (line[end] == ' ') lastSpace = end; // the space that does not fit breaks the line
        if (lastSpace != std::string::npos && lastSpace > start) {
            lines->push_back(line.substr(start, lastSpace - start));
            start = lastSpace + 1;
        } else {
            if (end == start) ++end; // not even one character fits: one a line
            lines->push_back(line.substr(start, end - start));
            start = end;
        }
    }
}

struct Layout {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    SDL_Rect button = {};
};

Layout LayOut(const char* text, int screenWidth, int screenHeight)
{
    Layout layout;
    // As wide as the text needs, up to three quarters of the screen.
    const int widest = std::max(MIN_WIDTH, screenWidth * 3 / 4) - 2 * MARGIN;
    layout.lines = WrapMessageText(text, widest, [](const char* line, int length) { return TextWidth(line, length); });
    int textWidth = 0;
    for (const std::string& line : layout.lines)
        textWidth = std::max(textWidth, TextWidth(line.data(), static_cast<int>(line.size())));
    const int lineHeight = TextCellHeight() + LINE_GAP;
    // Lines that do not fit the screen's height are left out; the caller's line on standard
    // error has the whole text.
    const int roomForLines = std::max(1, (screenHeight * 7 / 8 - 3 * MARGIN - BUTTON_HEIGHT) / lineHeight);
    if (static_cast<int>(layout.lines.size()) > roomForLines) layout.lines.resize(roomForLines);
    layout.width = std::max(MIN_WIDTH, textWidth + 2 * MARGIN);
    const int textHeight = static_cast<int>(layout.lines.size()) * lineHeight;
    layout.height = MARGIN + textHeight + MARGIN + BUTTON_HEIGHT + MARGIN;
    layout.button = {(layout.width - BUTTON_WIDTH) / 2, layout.height - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT};
    return layout;
}

void Fill(SDL_Surface* surface, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b)
{
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, r, g, b));
}

void Draw(SDL_Window* window, const Layout& layout)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    // Drawn in 5-6-5, the text renderer's format, then converted to the window's.
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 16, SDL_PIXELFORMAT_RGB565);
    if (!box) return;
    Fill(box, {0, 0, layout.width, layout.height}, 240, 240, 240);
    const TextTarget text = {static_cast<uint8_t*>(box->pixels), box->w, box->h, box->pitch, false};
    const int lineHeight = TextCellHeight() + LINE_GAP;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        PaintText(text, MARGIN, MARGIN + static_cast<int>(i) * lineHeight, layout.lines[i].data(),
                  static_cast<int>(layout.lines[i].size()), RGB(0, 0, 0));
    const SDL_Rect& b = layout.button;
    Fill(box, b, 96, 96, 96);
    Fill(box, {b.x + 1, b.y + 1, b.w - 2, b.h - 2}, 225, 225, 225);
    PaintText(text, b.x + (b.w - TextWidth("OK", 2)) / 2, b.y + (b.h - TextCellHeight()) / 2, "OK", 2, RGB(0, 0, 0));
    SDL_BlitSurface(box, nullptr, target, nullptr);
    SDL_FreeSurface(box);
    SDL_UpdateWindowSurface(window);
}

bool Inside(const SDL_Rect& rect, int x, int y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

// Whether the event answers the box: a key that answers a box, the OK button clicked, or the
// box closed.
bool Answers(const SDL_Event& event, Uint32 box, const Layout& layout, bool* pressed)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.windowID != box) return false;
        switch (event.key.keysym.sym) {
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: case SDLK_ESCAPE: return true;
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID == box && event.button.button == SDL_BUTTON_LEFT)
            *pressed = Inside(layout.button, event.button.x, event.button.y);
        return false;
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID == box && event.button.button == SDL_BUTTON_LEFT && *pressed &&
               Inside(layout.button, event.button.x, event.button.y);
    case SDL_WINDOWEVENT:
        return event.window.windowID == box && event.window.event == SDL_WINDOWEVENT_CLOSE;
    default:
        return false;
    }
}

// Whether the event is the box's own (its keys, typing, mouse and window events); events
// that name no window (a quit, a device added) are the game's.
bool ForTheBox(const SDL_Event& event, Uint32 box)
{
    switch (event.type) {
    case SDL_KEYDOWN: case SDL_KEYUP: return event.key.windowID == box;
    case SDL_TEXTINPUT: return event.text.windowID == box;
    case SDL_TEXTEDITING: return event.edit.windowID == box;
    case SDL_MOUSEMOTION: return event.motion.windowID == box;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return event.button.windowID == box;
    case SDL_MOUSEWHEEL: return event.wheel.windowID == box;
    case SDL_WINDOWEVENT: return event.window.windowID == box;
    default: return false;
    }
}

} // namespace

std::vector<std::string> WrapMessageText(const std::string& text, int maxWidth, int (*width)(const char*, int))
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty()) lines.push_back(line); // an empty line stays, as a gap
        else WrapLine(line, maxWidth, width, &lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

MessageBoxAnswer ShowSdlMessageBox(const char* caption, const char* text, int seconds, void (*whileWaiting)())
{
    if (TextCellHeight() == 0) return MessageBoxAnswer::NotShown;
    SDL_Rect screen;
    if (SDL_GetDisplayUsableBounds(0, &screen) != 0 && SDL_GetDisplayBounds(0, &screen) != 0) screen = {0, 0, 1024, 768};
    const Layout layout = LayOut(text, screen.w, screen.h);
    SDL_Window* window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, layout.width, layout.height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) return MessageBoxAnswer::NotShown;
    SDL_RaiseWindow(window);
    Draw(window, layout);
    const Uint32 box = SDL_GetWindowID(window);
    const Uint64 deadline = seconds > 0 ? SDL_GetTicks64() + static_cast<Uint64>(seconds) * 1000 : 0;
    MessageBoxAnswer answer = MessageBoxAnswer::TimedOut;
    bool pressed = false;
    // What happened to the game's windows meanwhile goes back on the queue when the box is
    // answered, for the game to read then, as when the box had its own connection.
    std::vector<SDL_Event> forOthers;
    for (;;) {
        if (whileWaiting) whileWaiting();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            if (Answers(event, box, layout, &pressed)) {
                answer = MessageBoxAnswer::Ok;
                break;
            }
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == box &&
                (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                Draw(window, layout);
            if (!ForTheBox(event, box)) forOthers.push_back(event);
        }
        if (deadline && SDL_GetTicks64() >= deadline) break;
    }
    SDL_DestroyWindow(window);
    if (!forOthers.empty()) SDL_PeepEvents(forOthers.data(), static_cast<int>(forOthers.size()), SDL_ADDEVENT, 0, 0);
    return answer;
}

} // namespace zelvo::platform
