// Keyboard, typed characters and mouse: plain state in Zelvo, fed by the window procedure.
#include <engine/rerev.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
int MouseHitSlot(int32_t button);
} // namespace

void RerEV::KeyPress(uint8_t code)
{
    keyDown[code] = 1;
}

void RerEV::KeyRelease(uint8_t code)
{
    keyDown[code] = 0;
}

void RerEV::CharPush(uint8_t c)
{
    if (charCount < CHAR_BUFFER_SIZE) {
        charBuffer[charCount++] = c;
        return;
    }
    debugLog.Write("RerEV: Keyboard buffer overflow.\n", "");
}

// The buffer is a stack: the most recently typed character comes out first.
uint8_t RerEV::CharPop()
{
    if (charCount < 1) return 0;
    --charCount;
    return charBuffer[charCount];
}

void RerEV::MouseMove(int32_t x, int32_t y)
{
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    mouseX = x;
    mouseY = y;
    mouseMoved = 1;
}

void RerEV::MousePress(int32_t button)
{
    mouseDown = 1;
    mouseButton = button;
    const int slot = MouseHitSlot(button);
    if (slot >= 0 && mouseHits[slot] < INT32_MAX) ++mouseHits[slot];
    if (slot >= 0) mouseHeld[slot] = 1;
}

void RerEV::MouseRelease()
{
    mouseDown = 0;
    mouseButton = 0;
}

int32_t RerEV::GetMouseButton()
{
    return mouseButton;
}

int32_t RerEV::GetMouseX()
{
    return mouseX;
}

int32_t RerEV::GetMouseY()
{
    return mouseY;
}

float RerEV::GetMouseDX()
{
    return static_cast<float>(mouseX - lastMouseX);
}

float RerEV::GetMouseDY()
{
    return static_cast<float>(mouseY - lastMouseY);
}

// Presses are latched apart from the state table: a key that goes down and up again between
// two frames leaves keyDown as it was, but its press is counted here until the game asks.
void RerEV::KeyHitArrived(uint8_t code)
{
    if (keyHits[code] < INT32_MAX) ++keyHits[code];
}

int32_t RerEV::KeyHit(int32_t code)
{
    if (code < 0 || code >= KEY_COUNT) return 0;
    const int32_t hits = keyHits[code];
    keyHits[code] = 0;
    return hits;
}

namespace {

int MouseHitSlot(int32_t button)
{
    switch (button) {
    case MOUSE_LEFT: return 0;
    case MOUSE_RIGHT: return 1;
    case MOUSE_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

int32_t RerEV::MouseHit(int32_t button)
{
    const int slot = MouseHitSlot(button);
    if (slot < 0) return 0;
    const int32_t hits = mouseHits[slot];
    mouseHits[slot] = 0;
    return hits;
}

void RerEV::MouseWheelTurned(int32_t delta)
{
    // Far more turning than any wheel gives between two frames is held at the limit.
    const int64_t sum = static_cast<int64_t>(wheelTurn) + delta;
    wheelTurn = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN / 2, INT32_MAX / 2));
}

int32_t RerEV::MouseWheel()
{
    // Whole notches go out; a part of one (toward zero) stays for the next call.
    const int32_t notches = wheelTurn / WHEEL_DELTA;
    wheelTurn -= notches * WHEEL_DELTA;
    return notches;
}

void RerEV::KeyLiftArrived(uint8_t code)
{
    if (keyLifts[code] < INT32_MAX) ++keyLifts[code];
}

int32_t RerEV::KeyLifted(int32_t code)
{
    if (code < 0 || code >= KEY_COUNT) return 0;
    const int32_t lifts = keyLifts[code];
    keyLifts[code] = 0;
    return lifts;
}

void RerEV::MouseLifted(int32_t button)
{
    const int slot = MouseHitSlot(button);
    if (slot >= 0) mouseHeld[slot] = 0;
}

int32_t RerEV::MouseHeld(int32_t button)
{
    const int slot = MouseHitSlot(button);
    return slot >= 0 ? mouseHeld[slot] : 0;
}

// A button let go of outside the window never sends its release here: losing the focus lets
// go of them all, so that nothing stays held for good.
void RerEV::FocusChanged(int32_t has)
{
    focused = has ? 1 : 0;
    if (!has) memset(mouseHeld, 0, sizeof mouseHeld);
}

int32_t RerEV::Focused()
{
    return focused;
}
