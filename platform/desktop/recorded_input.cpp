// Input recorded and replayed (recorded_input.h): the file's lines, ZELVO_RECORD's writer and
// ZELVO_REPLAY's reader. Problems with a file go to debug.txt, the game's log, which the
// engine keeps open for appending; a file that cannot be read or written costs the game
// nothing but that line.
#include <platform/desktop/recorded_input.h>

#include <platform/testing/testing.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace zelvo::platform {

namespace {

// XINPUT_GAMEPAD_* bits, in the file's names.
struct PadButtonName {
    const char* name;
    int bit;
};
// ParsePad looks a name up here to get its bit, and FormatInputEvent goes from the bit back to the
// name, so an entry added here works in both directions.
constexpr PadButtonName PAD_BUTTONS[] = {
    {"UP", 0x0001}, {"DOWN", 0x0002}, {"LEFT", 0x0004}, {"RIGHT", 0x0008}, {"START", 0x0010},
    {"BACK", 0x0020}, {"LS", 0x0040}, {"RS", 0x0080}, {"LB", 0x0100}, {"RB", 0x0200},
    {"A", 0x1000}, {"B", 0x2000}, {"X", 0x4000}, {"Y", 0x8000},
};
// A name's index is the axis number kept in padControl, for reading and for writing, so the order
// has to follow the PAD_AXIS constants, with the triggers from PAD_AXIS_LT on.
constexpr const char* PAD_AXIS_NAMES[PAD_AXIS_COUNT] = {"LX", "LY", "RX", "RY", "LT", "RT"};
// The index is cast to MouseButton when a line is parsed and back when it is written, so this
// order has to be the enum's.
constexpr const char* BUTTON_NAMES[] = {"left", "middle", "right"};

// The words of a line; a quoted word ("Pad name") keeps its spaces.
bool Words(const std::string& line, std::vector<std::string>* words, std::string* reason)
{
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r' || line[at] == '\n') {
            ++at;
            continue;
        }
        // A # starts a comment only where a word would begin; inside a word or a quoted name it is
        // an ordinary character.
        if (line[at] == '#') break;
        if (line[at] == '"') {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos) {
                *reason = "a name without its closing quote";
                return false;
            }
            // The word keeps both its quotes, so that ParsePad can tell a quoted name from a bare
            // word.
            words->push_back(line.substr(at, end + 1 - at));
            at = end + 1;
            continue;
        }
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '\n') ++end;
        words->push_back(line.substr(at, end - at));
        at = end;
    }
    return true;
}

// A whole number in [low, high], decimal or 0x hexadecimal.
bool Number(const std::string& word, int64_t low, int64_t high, int64_t* value)
{
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 takes the base from the prefix: 0x1B reads as 27, and a leading 0 means octal, so 010
    // reads as 8.
    const long long n = strtoll(word.c_str(), &end, 0);
    // strtoll reports overflow only through errno, which is why it was cleared first. The test of
    // *end refuses trailing characters, as in 12x, and a word without digits. On failure *value is
    // left untouched.
    if (errno != 0 || *end != '\0' || n < low || n > high) return false;
    *value = n;
    return true;
}

// The callers' bounds all lie within an int, so the narrowing loses nothing.
bool Int(const std::string& word, int64_t low, int64_t high, int* value)
{
    int64_t n = 0;
    if (!Number(word, low, high, &n)) return false;
    *value = static_cast<int>(n);
    return true;
}

// The optional words after a key or character: "repeat" (key down only) and "alt".
bool Flags(const std::vector<std::string>& words, size_t from, bool repeatAllowed, InputEvent* event)
{
    for (size_t i = from; i < words.size(); ++i) {
        // The two words may come in either order but once each: a second "alt" finds the flag
        // already set and the line is refused. This relies on the event having been reset before
        // parsing.
        if (words[i] == "alt" && !event->alt) event->alt = true;
        else if (words[i] == "repeat" && repeatAllowed && !event->repeat) event->repeat = true;
        else return false;
    }
    return true;
}

// "X Y" after a button or the wheel, or nothing.
bool OptionalPoint(const std::vector<std::string>& words, size_t from, InputEvent* event)
{
    if (words.size() == from) return true;
    if (words.size() != from + 2) return false;
    // Both coordinates must parse before the event counts as having a place of its own.
    // DeliverReplayed uses this flag to choose between the event's place and the pointer's last
    // one.
    event->at = Int(words[from], SHRT_MIN, SHRT_MAX, &event->x) && Int(words[from + 1], SHRT_MIN, SHRT_MAX, &event->y);
    return event->at;
}

// Takes the words of the whole line, so w[2] is the pad number and w[3] the action. The size test
// comes first because both are read straight after it. An action with the wrong number of words
// matches no branch and ends at the general reason.
bool ParsePad(const std::vector<std::string>& w, InputEvent* event, std::string* reason)
{
    if (w.size() < 4 || !Int(w[2], 0, 3, &event->pad)) {
        *reason = "a pad event needs a pad from 0 to 3 and what it did";
        return false;
    }
    const std::string& what = w[3];
    if (what == "connect") {
        event->kind = InputEvent::Kind::PAD_CONNECT;
        if (w.size() == 4) return true;
        // Words only hands on a word starting with a quote when it also has the closing one, so
        // checking the front is enough. An empty name, two quotes in a row, is accepted.
        if (w.size() == 5 && w[4].size() >= 2 && w[4].front() == '"') {
            event->name = w[4].substr(1, w[4].size() - 2);
            return true;
        }
        *reason = "a pad's name goes in quotes";
        return false;
    }
    if (what == "disconnect" && w.size() == 4) {
        event->kind = InputEvent::Kind::PAD_DISCONNECT;
        return true;
    }
    if ((what == "down" || what == "up") && w.size() == 5) {
        event->kind = InputEvent::Kind::PAD_BUTTON;
        event->down = what == "down";
        for (const PadButtonName& b : PAD_BUTTONS)
            if (w[4] == b.name) {
                event->padControl = b.bit;
                return true;
            }
        *reason = "no pad button " + w[4];
        return false;
    }
    if (what == "axis" && w.size() == 6) {
        event->kind = InputEvent::Kind::PAD_AXIS;
        for (int axis = 0; axis < PAD_AXIS_COUNT; ++axis)
            if (w[4] == PAD_AXIS_NAMES[axis]) {
                event->padControl = axis;
                // Triggers are one-sided and take 0 to 255; the stick axes take the full signed
                // 16-bit range.
                const bool trigger = axis >= PAD_AXIS_LT;
                if (Int(w[5], trigger ? 0 : SHRT_MIN, trigger ? 255 : SHRT_MAX, &event->value)) return true;
                *reason = std::string("axis ") + w[4] + (trigger ? " goes from 0 to 255" : " goes from -32768 to 32767");
                return false;
            }
        *reason = "no pad axis " + w[4];
        return false;
    }
    *reason = "not a pad event";
    return false;
}

// ---- The replay and the recording ----

struct Recorded {
    // Set by the first Start, so the environment variables are read once until ResetRecordedInput
    // replaces the whole state.
    bool started = false;
    // The replay: its events, the next to deliver.
    bool replaying = false;
    // In rising frame order, equal frames allowed, as ReadReplay sees to. The list stays filled
    // after the last delivery, because RecordedFrameEnded takes a non-empty list as the sign that
    // the replay's clock is in use.
    std::vector<InputEvent> events;
    size_t next = 0;
    std::string replayPath;
    std::vector<std::string> problems; // lines for debug.txt, written at the first frame
    bool problemsWritten = false;
    // The performance counter when the current frame began; 0 means that it has not been taken
    // yet.
    LARGE_INTEGER frameStart = {};
    int64_t steps = 0; // the clock's steps of 1/60 s so far
    // What the replay's own events built: the pointer's place and state.
    int x = 0, y = 0;
    PointerState pointer;
    // The recording.
    FILE* record = nullptr;
    std::string recordPath;
    // Keeps a failing record from adding a line to the log for every event.
    bool recordFailed = false;
    int lastX = INT_MIN, lastY = INT_MIN; // the position the last recorded event left
};

Recorded& State()
{
    static Recorded* const state = new Recorded; // never destroyed: exit handlers may still deliver
    return *state;
}

// A line for debug.txt, appended to the game's log where it is in the current folder.
void WriteToDebugLog(const std::string& line)
{
    // Without O_CREAT a missing debug.txt is not created, and O_NOFOLLOW refuses a symbolic link;
    // in both cases the line goes to stderr. O_APPEND puts the line at the file's end even though
    // the game writes to it through its own handle.
    const int fd = open("debug.txt", O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "zelvo: %s\n", line.c_str());
        return;
    }
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fprintf(stderr, "zelvo: %s\n", line.c_str());
    close(fd);
}

// Reads the whole file up front. A line that cannot be used is skipped with a note in problems and
// the rest still counts, so one bad line does not stop a replay.
void ReadReplay(Recorded& state, const char* path)
{
    state.replayPath = path;
    std::ifstream in(path);
    if (!in) {
        state.problems.push_back(std::string("ZELVO_REPLAY: ") + path + " cannot be read (" + strerror(errno) +
                                 ") - the game runs on live input.");
        return;
    }
    std::string line;
    int number = 0;
    int lastFrame = 0;
    while (std::getline(in, line)) {
        ++number;
        InputEvent event;
        std::string reason;
        if (ParseInputEvent(line, &event, &reason)) {
            // Delivery looks only at the next event, so a frame number may not go down. Of the
            // frames 4, 9, 7, 9 the 7 is skipped; a skipped line does not move lastFrame, so the
            // last 9 is kept.
            if (event.frame < lastFrame) {
                reason = "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame);
            } else {
                lastFrame = event.frame;
                state.events.push_back(event);
                continue;
            }
        }
        // An empty reason means a blank line or a comment, which ParseInputEvent turns down
        // without complaint.
        if (!reason.empty())
            state.problems.push_back("ZELVO_REPLAY: " + state.replayPath + " line " + std::to_string(number) + ": " + reason +
                                     " - skipped.");
    }
    state.replaying = !state.events.empty();
    // A file that yielded no event leaves the game on the host's clock and on live input.
    if (state.replaying) zelvo::testing::UseTestClock(true);
}

// ReplayingInput, DeliverRecordedInput and DeliverInputLine call this first. RecordDeliveredInput
// does not, so nothing is recorded until one of them has run.
void Start()
{
    Recorded& state = State();
    if (state.started) return;
    state.started = true;
    if (const char* path = getenv("ZELVO_REPLAY"); path && *path) ReadReplay(state, path);
    if (const char* path = getenv("ZELVO_RECORD"); path && *path) {
        state.recordPath = path;
        // Mode "w" empties the file at once. The replay is already in memory by then, so naming
        // the same file in both variables does not lose its events.
        state.record = fopen(path, "w");
        if (!state.record)
            state.problems.push_back(std::string("ZELVO_RECORD: ") + path + " cannot be written (" + strerror(errno) +
                                     ") - nothing is recorded.");
    }
}

} // namespace

// Writes a copy of the event whose frame is the current count of empty polls, the same count
// DeliverRecordedInput compares with on replay. After a move to 10 20, a left press at 10 20 is
// written without coordinates, and DeliverReplayed fills them in again from the pointer it tracks.
void RecordDeliveredInput(const InputEvent& event)
{
    Recorded& state = State();
    if (!state.record) return;
    InputEvent written = event;
    written.frame = TheDesktop().emptyPolls;
    // A button or turn where the last event left the pointer needs no place of its own.
    if (written.kind == InputEvent::Kind::MOUSE_BUTTON || written.kind == InputEvent::Kind::WHEEL)
        written.at = written.x != state.lastX || written.y != state.lastY;
    if (written.kind == InputEvent::Kind::MOUSE_MOVE || written.at) {
        state.lastX = written.x;
        state.lastY = written.y;
    }
    const std::string line = FormatInputEvent(written) + "\n";
    // The write stands before the recordFailed test, so later events are still tried after a
    // failure and only the log line is held back. Flushing each line keeps the record up to date
    // if the process ends abruptly.
    if ((fputs(line.c_str(), state.record) < 0 || fflush(state.record) != 0) && !state.recordFailed) {
        state.recordFailed = true;
        WriteToDebugLog("ZELVO_RECORD: " + state.recordPath + " could not be written (" + strerror(errno) +
                        ") - the record is incomplete.");
    }
}

namespace {

// An event of the replay (or a test's), at the pointer the replay's own events left.
void DeliverReplayed(InputEvent event)
{
    Recorded& state = State();
    // An event with its own place moves the tracked pointer; a button or wheel event without one
    // happens where the pointer was left.
    if (event.kind == InputEvent::Kind::MOUSE_MOVE || event.at) {
        state.x = event.x;
        state.y = event.y;
    } else if (event.kind == InputEvent::Kind::MOUSE_BUTTON || event.kind == InputEvent::Kind::WHEEL) {
        event.x = state.x;
        event.y = state.y;
    }
    // The held state changes before it is copied into the event, so a press already shows its own
    // button as down and a release shows it as up.
    if (event.kind == InputEvent::Kind::MOUSE_BUTTON) {
        bool& held = event.button == MouseButton::LEFT ? state.pointer.left
                     : event.button == MouseButton::RIGHT ? state.pointer.right
                                                          : state.pointer.middle;
        held = event.down;
    }
    // Shift and Control belong to the pointer's state, so a Shift pressed in frame 3 still shows
    // in a click in frame 5.
    if (event.kind == InputEvent::Kind::KEY && event.key == VK_SHIFT) state.pointer.shift = event.down;
    if (event.kind == InputEvent::Kind::KEY && event.key == VK_CONTROL) state.pointer.control = event.down;
    event.pointer = state.pointer;
    DeliverInput(event);
}

} // namespace

// Returns false with an empty reason for a line that holds nothing, and with a text for one that
// is wrong. The event may be half filled after a failure, so it is to be used only on true. A
// known word in an unexpected form falls through the branches to the reason at the end.
bool ParseInputEvent(const std::string& line, InputEvent* event, std::string* reason)
{
    reason->clear();
    std::vector<std::string> w;
    if (!Words(line, &w, reason)) return false;
    if (w.empty()) return false; // a comment or an empty line
    *event = InputEvent{};
    if (!Int(w[0], 0, INT_MAX, &event->frame)) {
        *reason = "\"" + w[0] + "\" is not a frame number";
        return false;
    }
    const std::string what = w.size() > 1 ? w[1] : "";
    if (what == "key" && w.size() >= 4 && (w[2] == "down" || w[2] == "up")) {
        event->kind = InputEvent::Kind::KEY;
        event->down = w[2] == "down";
        int key = 0;
        if (!Int(w[3], 1, 254, &key)) {
            *reason = "\"" + w[3] + "\" is not a virtual-key code (1 to 0xFE)";
            return false;
        }
        event->key = static_cast<UINT>(key);
        // The event's down flag decides whether "repeat" is allowed, so a key release with
        // "repeat" is refused.
        if (Flags(w, 4, event->down, event)) return true;
        *reason = "a key takes only \"repeat\" (down) and \"alt\" after its code";
        return false;
    }
    if (what == "char" && w.size() >= 3) {
        event->kind = InputEvent::Kind::CHARACTER;
        int character = 0;
        if (!Int(w[2], 1, 0x10FFFF, &character)) {
            *reason = "\"" + w[2] + "\" is not a character code";
            return false;
        }
        event->character = static_cast<uint32_t>(character);
        if (Flags(w, 3, false, event)) return true;
        *reason = "a character takes only \"alt\" after its code";
        return false;
    }
    if (what == "mouse" && w.size() >= 3) {
        if (w[2] == "move") {
            event->kind = InputEvent::Kind::MOUSE_MOVE;
            if (w.size() == 5 && Int(w[3], SHRT_MIN, SHRT_MAX, &event->x) && Int(w[4], SHRT_MIN, SHRT_MAX, &event->y)) return true;
            *reason = "a move needs X and Y (-32768 to 32767)";
            return false;
        }
        if ((w[2] == "down" || w[2] == "up") && w.size() >= 4) {
            event->kind = InputEvent::Kind::MOUSE_BUTTON;
            event->down = w[2] == "down";
            bool known = false;
            for (int b = 0; b < 3; ++b)
                if (w[3] == BUTTON_NAMES[b]) {
                    event->button = static_cast<MouseButton>(b);
                    known = true;
                }
            if (!known) {
                *reason = "no mouse button " + w[3] + " (left, middle or right)";
                return false;
            }
            if (OptionalPoint(w, 4, event)) return true;
            *reason = "a button takes only X and Y after its name";
            return false;
        }
    }
    if (what == "wheel" && w.size() >= 3) {
        event->kind = InputEvent::Kind::WHEEL;
        int64_t delta = 0;
        // A turn of 0 is refused along with words that are not numbers. The field has 64 bits, but
        // a line can only carry a 32-bit turn.
        if (!Number(w[2], INT32_MIN, INT32_MAX, &delta) || delta == 0) {
            *reason = "\"" + w[2] + "\" is not a turn of the wheel";
            return false;
        }
        event->wheel = delta;
        if (OptionalPoint(w, 3, event)) return true;
        *reason = "the wheel takes only X and Y after its turn";
        return false;
    }
    if (what == "focus" && w.size() == 3 && (w[2] == "in" || w[2] == "out")) {
        event->kind = InputEvent::Kind::FOCUS;
        // Focus has no field of its own: down is true for gaining it and false for losing it, and
        // FormatInputEvent reads it the same way.
        event->down = w[2] == "in";
        return true;
    }
    if (what == "pad") return ParsePad(w, event, reason);
    if (what == "close" && w.size() == 2) {
        event->kind = InputEvent::Kind::CLOSE;
        return true;
    }
    *reason = what.empty() ? "a frame without an event" : "\"" + what + "\" is not an event of that form";
    return false;
}

// Writes the form ParseInputEvent reads, without a line break, so a change to one has to be made
// in the other.
std::string FormatInputEvent(const InputEvent& e)
{
    // Enough for the numbers and fixed words printed here. A pad's name can have any length, so
    // that case builds its own string instead.
    char text[160];
    const int f = e.frame;
    switch (e.kind) {
    case InputEvent::Kind::KEY:
        // "repeat" is written only for a press, because the parser refuses it on a release.
        snprintf(text, sizeof text, "%d key %s 0x%02X%s%s", f, e.down ? "down" : "up", e.key, e.repeat && e.down ? " repeat" : "",
                 e.alt ? " alt" : "");
        break;
    case InputEvent::Kind::CHARACTER: snprintf(text, sizeof text, "%d char %" PRIu32 "%s", f, e.character, e.alt ? " alt" : ""); break;
    case InputEvent::Kind::MOUSE_MOVE: snprintf(text, sizeof text, "%d mouse move %d %d", f, e.x, e.y); break;
    case InputEvent::Kind::MOUSE_BUTTON:
        if (e.at)
            snprintf(text, sizeof text, "%d mouse %s %s %d %d", f, e.down ? "down" : "up", BUTTON_NAMES[static_cast<int>(e.button)], e.x, e.y);
        else
            snprintf(text, sizeof text, "%d mouse %s %s", f, e.down ? "down" : "up", BUTTON_NAMES[static_cast<int>(e.button)]);
        break;
    case InputEvent::Kind::WHEEL:
        if (e.at) snprintf(text, sizeof text, "%d wheel %" PRId64 " %d %d", f, e.wheel, e.x, e.y);
        else snprintf(text, sizeof text, "%d wheel %" PRId64, f, e.wheel);
        break;
    case InputEvent::Kind::FOCUS: snprintf(text, sizeof text, "%d focus %s", f, e.down ? "in" : "out"); break;
    case InputEvent::Kind::PAD_CONNECT: {
        // A name keeps no quote of its own: the line could not be read back.
        std::string name = e.name;
        // Line breaks are replaced too, since ReadReplay takes the file line by line. A pad called
        // My "Pad" is written as My 'Pad'.
        for (char& c : name)
            if (c == '"' || c == '\n' || c == '\r') c = '\'';
        return std::to_string(f) + " pad " + std::to_string(e.pad) + " connect \"" + name + "\"";
    }
    case InputEvent::Kind::PAD_DISCONNECT: snprintf(text, sizeof text, "%d pad %d disconnect", f, e.pad); break;
    case InputEvent::Kind::PAD_BUTTON: {
        // Stays for a value that matches no single button; the parser does not know this name, so
        // a replay reports the line and skips it.
        const char* name = "?";
        for (const PadButtonName& b : PAD_BUTTONS)
            if (b.bit == e.padControl) name = b.name;
        snprintf(text, sizeof text, "%d pad %d %s %s", f, e.pad, e.down ? "down" : "up", name);
        break;
    }
    case InputEvent::Kind::PAD_AXIS:
        snprintf(text, sizeof text, "%d pad %d axis %s %d", f, e.pad,
                 e.padControl >= 0 && e.padControl < PAD_AXIS_COUNT ? PAD_AXIS_NAMES[e.padControl] : "?", e.value);
        break;
    case InputEvent::Kind::CLOSE: snprintf(text, sizeof text, "%d close", f); break;
    }
    return text;
}

// Calls Start itself, so the answer is right even before the first delivery. It turns false once
// the last event has been delivered.
bool ReplayingInput()
{
    Start();
    return State().replaying;
}

void DeliverRecordedInput()
{
    Start();
    Recorded& state = State();
    if (!state.problemsWritten && TheDesktop().emptyPolls > 0) {
        // After the game's initialize, which opened its debug.txt anew.
        state.problemsWritten = true;
        for (const std::string& line : state.problems) WriteToDebugLog(line);
    }
    if (!state.replaying) return;
    // Taken once, before the first event goes out; from then on RecordedFrameEnded moves it along.
    if (state.next == 0 && state.frameStart.QuadPart == 0) QueryPerformanceCounter(&state.frameStart);
    // Events of earlier frames count as due as well, so none is lost when the count passes over a
    // frame number. Each event is copied and the index moved on before its delivery begins.
    const int frame = TheDesktop().emptyPolls;
    while (state.next < state.events.size() && state.events[state.next].frame <= frame) DeliverReplayed(state.events[state.next++]);
    // The last event delivered: the user's input counts again.
    if (state.next >= state.events.size()) state.replaying = false;
}

void RecordedFrameEnded()
{
    Recorded& state = State();
    if (state.events.empty()) return; // no replay: the clock is the host's
    // A frame that moved the test clock not at all (the game sets no frame rate of its own)
    // lasts 1/60 s. Not the first (frame 0, which ends at the second empty look): a game's
    // frame rate first sleeps in its second frame, for the time since the first.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (now.QuadPart == state.frameStart.QuadPart && TheDesktop().emptyPolls > 1) {
        // Sixtieths of a second in whole microseconds, without drifting: 16667, 16666, 16667 ...
        ++state.steps;
        // Each advance is the difference of two rounded-down totals: steps 1, 2 and 3 give 16666,
        // 33333 - 16666 = 16667 and 50000 - 33333 = 16667. Three steps make exactly 50000
        // microseconds, so rounding errors do not add up.
        zelvo::testing::AdvanceTestClock(state.steps * 1000000 / 60 - (state.steps - 1) * 1000000 / 60);
        // Read again so that frameStart includes the advance; otherwise the next frame would seem
        // to have moved the clock by itself.
        QueryPerformanceCounter(&now);
    }
    state.frameStart = now;
}

// Closes the record and puts back a fresh state, so the next Start reads both environment
// variables again. The file has to be closed first, because the assignment overwrites its handle.
void ResetRecordedInput()
{
    Recorded& state = State();
    if (state.record) fclose(state.record);
    state = Recorded{};
}

} // namespace zelvo::platform

namespace zelvo::testing {

// Takes a line without a frame number: "key down 0x41" is parsed as "0 key down 0x41". The event
// is delivered at once, whatever the frame, and shares the tracked pointer with a running replay.
// A null line or one that does not parse returns false and delivers nothing.
bool DeliverInputLine(const char* line)
{
    platform::Start();
    platform::InputEvent event;
    std::string reason;
    if (!line || !platform::ParseInputEvent(std::string("0 ") + line, &event, &reason)) return false;
    platform::DeliverReplayed(event);
    return true;
}

} // namespace zelvo::testing
