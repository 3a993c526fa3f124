// Keyboard, typed characters and mouse: plain state in Zelvo, fed by the window procedure.
#include <engine/rerev.h>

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
