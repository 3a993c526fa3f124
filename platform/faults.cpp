/*
 * Forces chosen results onto platform operations and counts how often each operation asks. A plan
 * is text such as "IDirectDrawSurface::Flip#3=DDERR_SURFACELOST", which Parse turns into a map
 * from name and call number to result; PlannedFault counts the call and looks it up there. Plan
 * and counts live in one FaultState behind one mutex. The ZELVO_FAULTS setting is read at the
 * first PlannedFault, unless SetFaultPlan or ResetFaultsAndCounts ran earlier.
 */
#include "faults.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace zelvo::platform {
namespace {

// Results a plan may name; values as the platform documents them.
const std::pair<const char*, int64_t> RESULT_NAMES[] = {
    {"S_OK", 0},
    {"DD_OK", 0},
    {"DS_OK", 0},
    {"E_NOTIMPL", static_cast<int32_t>(0x80004001u)},
    {"E_FAIL", static_cast<int32_t>(0x80004005u)},
    {"E_OUTOFMEMORY", static_cast<int32_t>(0x8007000Eu)},
    {"E_INVALIDARG", static_cast<int32_t>(0x80070057u)},
    {"DDERR_GENERIC", static_cast<int32_t>(0x80004005u)},
    {"DDERR_OUTOFMEMORY", static_cast<int32_t>(0x8007000Eu)},
    {"DDERR_INVALIDPARAMS", static_cast<int32_t>(0x80070057u)},
    {"DDERR_INCOMPATIBLEPRIMARY", static_cast<int32_t>(0x8876005Fu)},
    {"DDERR_INVALIDCAPS", static_cast<int32_t>(0x88760064u)},
    {"DDERR_INVALIDMODE", static_cast<int32_t>(0x88760078u)},
    {"DDERR_INVALIDOBJECT", static_cast<int32_t>(0x88760082u)},
    {"DDERR_INVALIDPIXELFORMAT", static_cast<int32_t>(0x88760091u)},
    {"DDERR_INVALIDRECT", static_cast<int32_t>(0x88760096u)},
    {"DDERR_NOALPHAHW", static_cast<int32_t>(0x887600B4u)},
    {"DDERR_NOCOOPERATIVELEVELSET", static_cast<int32_t>(0x887600D4u)},
    {"DDERR_NOEXCLUSIVEMODE", static_cast<int32_t>(0x887600E1u)},
    {"DDERR_NOFLIPHW", static_cast<int32_t>(0x887600E6u)},
    {"DDERR_NOZBUFFERHW", static_cast<int32_t>(0x88760154u)},
    {"DDERR_OUTOFVIDEOMEMORY", static_cast<int32_t>(0x8876017Cu)},
    {"DDERR_SURFACEBUSY", static_cast<int32_t>(0x887601AEu)},
    {"DDERR_SURFACELOST", static_cast<int32_t>(0x887601C2u)},
    {"DDERR_WASSTILLDRAWING", static_cast<int32_t>(0x8876021Cu)},
    {"DDERR_NODIRECTDRAWHW", static_cast<int32_t>(0x88760233u)},
    {"DDERR_PRIMARYSURFACEALREADYEXISTS", static_cast<int32_t>(0x88760234u)},
    {"DDERR_NOEMULATION", static_cast<int32_t>(0x88760235u)},
    {"DDERR_NODC", static_cast<int32_t>(0x8876024Au)},
    {"DDERR_NOTFOUND", static_cast<int32_t>(0x887600FFu)},
    {"DDERR_NOTFLIPPABLE", static_cast<int32_t>(0x88760246u)},
    {"DDERR_NOTLOCKED", static_cast<int32_t>(0x88760248u)},
    {"DDERR_EXCLUSIVEMODEALREADYSET", static_cast<int32_t>(0x88760245u)},
    {"DDERR_INVALIDDIRECTDRAWGUID", static_cast<int32_t>(0x88760231u)},
    {"DDERR_WRONGMODE", static_cast<int32_t>(0x8876024Bu)},
    {"DDERR_UNSUPPORTED", static_cast<int32_t>(0x80004001u)},
    {"DSERR_ALLOCATED", static_cast<int32_t>(0x8878000Au)},
    {"DSERR_CONTROLUNAVAIL", static_cast<int32_t>(0x8878001Eu)},
    {"DSERR_INVALIDPARAM", static_cast<int32_t>(0x80070057u)},
    {"DSERR_INVALIDCALL", static_cast<int32_t>(0x88780032u)},
    {"DSERR_GENERIC", static_cast<int32_t>(0x80004005u)},
    {"DSERR_PRIOLEVELNEEDED", static_cast<int32_t>(0x88780046u)},
    {"DSERR_OUTOFMEMORY", static_cast<int32_t>(0x8007000Eu)},
    {"DSERR_BADFORMAT", static_cast<int32_t>(0x88780064u)},
    {"DSERR_NODRIVER", static_cast<int32_t>(0x88780078u)},
    {"DSERR_BUFFERLOST", static_cast<int32_t>(0x88780096u)},
};

// Every platform operation that asks the plan, by the name a plan gives it. A call that asks
// the plan under a name missing here is a fault of the layer: the fault-plan sweep test finds it.
const char* const OPERATIONS[] = {
    // Windows and messages.
    "RegisterClassA",
    "CreateWindowExA",
    "UpdateWindow",
    "MessageBoxA",
    "GetSystemMetrics",
    "GetDeviceCaps",
    "SetWindowTextA",
    "CreateFontA",
    // DirectDraw.
    "DirectDrawCreate",
    "IDirectDraw::CreateSurface",
    "IDirectDraw::Release",
    "IDirectDraw::SetCooperativeLevel",
    "IDirectDraw::SetDisplayMode",
    "IDirectDrawSurface::BltFast",
    "IDirectDrawSurface::Flip",
    "IDirectDrawSurface::GetAttachedSurface",
    "IDirectDrawSurface::GetDC",
    "IDirectDrawSurface::GetSurfaceDesc",
    "IDirectDrawSurface::IsLost",
    "IDirectDrawSurface::Lock",
    "IDirectDrawSurface::Release",
    "IDirectDrawSurface::ReleaseDC",
    "IDirectDrawSurface::Restore",
    "IDirectDrawSurface::Unlock",
    // DirectSound.
    "DirectSoundCreate",
    "IDirectSound::CreateSoundBuffer",
    "IDirectSound::Release",
    "IDirectSound::SetCooperativeLevel",
    "IDirectSoundBuffer::GetCaps",
    "IDirectSoundBuffer::GetCurrentPosition",
    "IDirectSoundBuffer::Lock",
    "IDirectSoundBuffer::Play",
    "IDirectSoundBuffer::Restore",
    "IDirectSoundBuffer::SetCurrentPosition",
    "IDirectSoundBuffer::SetFrequency",
    "IDirectSoundBuffer::SetPan",
    "IDirectSoundBuffer::SetVolume",
    "IDirectSoundBuffer::Stop",
    "IDirectSoundBuffer::Unlock",
};

struct FaultState {
    std::mutex lock; // sound calls come from the audio thread too
    std::map<std::pair<std::string, int>, int64_t> planned; // (name, call number) -> result; 0 = every call
    std::map<std::string, int> counts;
    // Also set when a plan is set or reset in code, which keeps the environment's plan out from
    // then on.
    bool loadedFromSetting = false;
};

FaultState& State()
{
    // Built at the first use, so an operation called during static initialisation already finds it
    // ready.
    static FaultState state;
    return state;
}

// Base 0 accepts decimal, 0x hex and octal with a leading 0, and the whole text must be used up,
// so "12x" fails. 0x80004005 parses as 2147500037 and is stored as -2147467259, the same value the
// table holds for E_FAIL.
bool ParseNumber(const std::string& text, int64_t* value)
{
    // For an empty text strtoll stops at the terminator with 0, which would pass for a valid
    // number.
    if (text.empty()) return false;
    char* end = nullptr;
    const long long parsed = strtoll(text.c_str(), &end, 0);
    if (*end != '\0') return false;
    // Hex results are written as unsigned 32-bit numbers; keep them as the 32-bit value they are.
    *value = (parsed > 0x7FFFFFFFLL && parsed <= 0xFFFFFFFFLL) ? static_cast<int32_t>(static_cast<uint32_t>(parsed)) : parsed;
    return true;
}

// Reads entries of the form name=result or name#call=result, separated by semicolons; a later
// entry for the same name and call replaces an earlier one. On failure `out` keeps the entries
// read before the bad one, so the caller must discard them. Names are not checked against
// OPERATIONS.
bool Parse(const std::string& plan, std::map<std::pair<std::string, int>, int64_t>* out, std::string* error)
{
    size_t pos = 0;
    // The equals sign admits one empty entry at the end: for "A=1;" pos becomes 4, the size, the
    // empty entry is skipped, and pos 5 ends the loop. An empty plan passes the same way with no
    // entries.
    while (pos <= plan.size()) {
        size_t end = plan.find(';', pos);
        if (end == std::string::npos) end = plan.size();
        const std::string entry = plan.substr(pos, end - pos);
        pos = end + 1;
        if (entry.empty()) continue;
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            if (error) *error = "fault plan entry without '=': " + entry;
            return false;
        }
        std::string name = entry.substr(0, equals);
        const std::string result = entry.substr(equals + 1);
        // Stays 0, meaning every call, when the name has no '#'. A written number starts at 1, so
        // "#0" is refused rather than read as every call, and the upper limit keeps the cast to
        // int within range.
        int call = 0;
        const size_t hash = name.find('#');
        if (hash != std::string::npos) {
            int64_t n = 0;
            if (!ParseNumber(name.substr(hash + 1), &n) || n < 1 || n > 1000000000) {
                if (error) *error = "fault plan entry with a bad call number: " + entry;
                return false;
            }
            call = static_cast<int>(n);
            name.resize(hash);
        }
        int64_t value = 0;
        // Names are tried before numbers; neither lookup writes to value when it fails.
        if (!LookUpResultName(result, &value) && !ParseNumber(result, &value)) {
            if (error) *error = "fault plan entry with an unknown result: " + entry;
            return false;
        }
        (*out)[{name, call}] = value;
    }
    return true;
}

// The caller must hold state.lock.
void LoadSettingOnce(FaultState& state)
{
    if (state.loadedFromSetting) return;
    // Set before the setting is read, so a missing or bad one is not tried again and its message
    // appears once.
    state.loadedFromSetting = true;
    const char* setting = getenv("ZELVO_FAULTS");
    if (!setting || !*setting) return;
    std::string error;
    if (!Parse(setting, &state.planned, &error)) {
        // Parse wrote straight into the live plan, so the entries before the bad one are dropped:
        // a setting counts as a whole or not at all.
        state.planned.clear();
        fprintf(stderr, "zelvo: ZELVO_FAULTS ignored: %s\n", error.c_str());
    }
}

} // namespace

bool LookUpResultName(const std::string& name, int64_t* value)
{
    for (const auto& [known, result] : RESULT_NAMES) {
        if (name == known) {
            *value = result;
            return true;
        }
    }
    return false;
}

namespace {
// Atomic because it is read outside the FaultState lock, possibly on the audio thread while
// another thread sets it.
std::atomic<void (*)(const char*)> callHook{nullptr};
} // namespace

void SetCallHook(void (*hook)(const char* operation))
{
    callHook = hook;
}

// Returns true with the planned result in *result, or false with *result untouched. A planned 0
// such as DD_OK also returns true, so callers must test the return value and not the result.
bool PlannedFault(const char* operation, int64_t* result)
{
    // Runs before the mutex is taken, so a hook may call CallCount or SetFaultPlan without a
    // deadlock; it sees the counts without this call. Loading the pointer once keeps it from
    // changing between the test and the call.
    if (auto hook = callHook.load()) hook(operation);
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    LoadSettingOnce(state);
    // Counted even when no plan is set, so that the counts cover every call; the first call is
    // number 1.
    const int call = ++state.counts[operation];
    if (state.planned.empty()) return false;
    auto it = state.planned.find({operation, call});
    // An entry for this very call wins over the one for every call: with
    // "UpdateWindow=0;UpdateWindow#3=1", calls 1 and 2 give 0, call 3 gives 1 and call 4 gives 0
    // again.
    if (it == state.planned.end()) it = state.planned.find({operation, 0});
    if (it == state.planned.end()) return false;
    *result = it->second;
    return true;
}

// The counts carry on, so "#3" means the third call since the last ResetFaultsAndCounts, not since
// this plan was set. A plan that does not parse leaves no plan at all, as the old one is cleared
// first.
bool SetFaultPlan(const std::string& plan, std::string* error)
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.loadedFromSetting = true; // a plan set in code replaces the setting
    state.planned.clear();
    std::map<std::pair<std::string, int>, int64_t> parsed;
    if (!Parse(plan, &parsed, error)) return false;
    state.planned = std::move(parsed);
    return true;
}

std::vector<std::string> KnownOperations()
{
    return std::vector<std::string>(std::begin(OPERATIONS), std::end(OPERATIONS));
}

std::map<std::string, int> CallCounts()
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // A copy made under the lock, so the caller can walk it while other threads go on counting.
    return state.counts;
}

int CallCount(const std::string& operation)
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Uses find because operator[] would add a zero entry for a name that was merely asked about.
    auto it = state.counts.find(operation);
    return it == state.counts.end() ? 0 : it->second;
}

// Numbering starts again at 1 for each operation. The call hook stays as it is.
void ResetFaultsAndCounts()
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.loadedFromSetting = true;
    state.planned.clear();
    state.counts.clear();
}

} // namespace zelvo::platform
