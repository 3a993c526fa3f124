/*
 * Turns the browser's gamepad snapshots into the desktop's pad events. Poll has the page's script
 * fill two flat arrays, unpacks every place into a Read and lets HandOn compare it with the copy
 * kept in last_ from the poll before. Rumble goes the other way and looks for its pad in the list
 * that the latest read left on Module, so before the first Poll it does nothing.
 */
#include <platform/devices/web/web_pads.h>

#include <platform/desktop/recorded_input.h>

#include <emscripten.h>

namespace zelvo::platform {

namespace {

// Fills ints with 8 numbers a pad (connected, buttons, LX LY RX RY LT RT) for the four places,
// and names with four names of 64 bytes each.
EM_JS(void, zelvo_web_read_pads, (int* ints, char* names), {
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    Module.zelvoPads = pads; // for the rumble: one look a frame
    const bits = [0x1000, 0x2000, 0x4000, 0x8000, 0x0100, 0x0200, 0, 0, 0x0020, 0x0010, 0x0040, 0x0080,
                  0x0001, 0x0002, 0x0004, 0x0008];
    const stick = (v) => { v = Math.max(-1, Math.min(1, Number(v) || 0)); return v >= 0 ? Math.round(v * 32767) : Math.round(v * 32768); };
    const trigger = (b) => Math.round(Math.max(0, Math.min(1, b ? Number(b.value) || 0 : 0)) * 255);
    for (let place = 0; place < 4; ++place) {
        // HEAP32 counts in 4-byte elements, so the byte address is divided by 4. Zeroing the eight
        // ints first makes a place that is skipped below read as disconnected.
        const at = (ints >> 2) + place * 8;
        HEAP32.fill(0, at, at + 8);
        let pad = null;
        for (const p of pads) if (p && p.index === place) pad = p;
        if (!pad || !pad.connected || pad.mapping !== 'standard') { HEAPU8[names + place * 64] = 0; continue; }
        let buttons = 0;
        for (let i = 0; i < 16 && i < pad.buttons.length; ++i) if (bits[i] && pad.buttons[i].pressed) buttons |= bits[i];
        const axes = pad.axes;
        HEAP32[at] = 1;
        HEAP32[at + 1] = buttons;
        HEAP32[at + 2] = stick(axes[0]);
        // The browser's Y grows downwards: -1 (up) becomes 1 and then 32767. A missing axis gives
        // NaN, which the fallback turns into 0.
        HEAP32[at + 3] = stick(-(Number(axes[1]) || 0));
        HEAP32[at + 4] = stick(axes[2]);
        HEAP32[at + 5] = stick(-(Number(axes[3]) || 0));
        HEAP32[at + 6] = trigger(pad.buttons[6]);
        HEAP32[at + 7] = trigger(pad.buttons[7]);
        stringToUTF8(String(pad.id).slice(0, 60), names + place * 64, 64);
    }
});

EM_JS(void, zelvo_web_rumble_pad, (int place, int low, int high), {
    const pads = Module.zelvoPads || [];
    for (const p of pads) {
        if (!p || p.index !== place || !p.vibrationActuator) continue;
        const actuator = p.vibrationActuator;
        // Both speeds at zero stop the running effect. The empty catch keeps a refused promise
        // from surfacing as an unhandled rejection.
        if (low === 0 && high === 0) { if (actuator.reset) actuator.reset().catch(() => {}); continue; }
        // The browsers' longest effect: XInput's motors run until told otherwise.
        actuator.playEffect('dual-rumble', {duration: 5000, strongMagnitude: low / 65535, weakMagnitude: high / 65535})
            .catch(() => {});
    }
});

} // namespace

void WebPads::HandOn(int pad, const Read& before, const Read& now)
{
    if (!now.connected) {
        if (before.connected) UserDisconnectedPad(pad);
        return;
    }
    if (!before.connected) UserConnectedPad(pad, now.name.c_str());
    // A pad that has just connected is compared with an all-zero state, so buttons already held
    // and sticks off centre are reported right after the connection.
    const Read& was = before.connected ? before : Read{};
    // The exclusive or leaves the bits that differ: from 0x1000 to 0x3000 only 0x2000 is reported,
    // as pressed.
    for (int bit = 1; bit <= 0x8000; bit <<= 1)
        if ((was.buttons ^ now.buttons) & bit) UserPressedPadButton(pad, bit, (now.buttons & bit) != 0);
    for (int axis = 0; axis < PAD_AXIS_COUNT; ++axis)
        if (was.axes[axis] != now.axes[axis]) UserMovedPadAxis(pad, axis, now.axes[axis]);
}

void WebPads::Poll()
{
    // The script writes four places whatever PAD_SLOTS says, so these arrays must hold at least
    // four.
    int ints[PAD_SLOTS * 8];
    char names[PAD_SLOTS * 64];
    zelvo_web_read_pads(ints, names);
    for (int place = 0; place < PAD_SLOTS; ++place) {
        Read now;
        const int* p = ints + place * 8;
        now.connected = p[0] != 0;
        now.buttons = p[1];
        for (int axis = 0; axis < PAD_AXIS_COUNT; ++axis) now.axes[axis] = p[2 + axis];
        now.name = names + place * 64;
        HandOn(place, last_[place], now);
        last_[place] = now;
    }
}

void WebPads::Rumble(int pad, int lowSpeed, int highSpeed)
{
    if (pad >= 0 && pad < PAD_SLOTS) zelvo_web_rumble_pad(pad, lowSpeed, highSpeed);
}

} // namespace zelvo::platform
