/*
 * Decides, for a platform call that asks, whether it does its work or returns a result planned for
 * it, and counts the call either way. PlannedFault is the path taken at run time: it runs the
 * hook, loads the environment settings on first use, raises the operation's count and looks that
 * number up in the plan. Plan text from ZELVO_FAULTS or SetFaultPlan goes through the same Parse
 * into a map. Plan and counts live in one FaultState behind one non-recursive mutex, while the
 * hook pointer is atomic and outside it.
 */
#include <platform/testing/faults.h>

#include <ddraw.h>
#include <dsound.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace zelvo::platform {
namespace {

// Results a plan may name, with the values the platform headers give them.
#define RESULT(name) {#name, static_cast<int64_t>(name)}
// Searched by name only, so names that share a value, such as S_OK, DD_OK and DS_OK, can stand
// side by side.
const std::pair<const char*, int64_t> RESULT_NAMES[] = {
    RESULT(S_OK),
    RESULT(DD_OK),
    RESULT(DS_OK),
    RESULT(E_NOTIMPL),
    RESULT(E_FAIL),
    RESULT(E_OUTOFMEMORY),
    RESULT(E_INVALIDARG),
    RESULT(DDERR_GENERIC),
    RESULT(DDERR_OUTOFMEMORY),
    RESULT(DDERR_INVALIDPARAMS),
    RESULT(DDERR_INCOMPATIBLEPRIMARY),
    RESULT(DDERR_INVALIDCAPS),
    RESULT(DDERR_INVALIDMODE),
    RESULT(DDERR_INVALIDOBJECT),
    RESULT(DDERR_INVALIDPIXELFORMAT),
    RESULT(DDERR_INVALIDRECT),
    RESULT(DDERR_NOALPHAHW),
    RESULT(DDERR_NOCOOPERATIVELEVELSET),
    RESULT(DDERR_NOEXCLUSIVEMODE),
    RESULT(DDERR_NOFLIPHW),
    RESULT(DDERR_NOZBUFFERHW),
    RESULT(DDERR_OUTOFVIDEOMEMORY),
    RESULT(DDERR_SURFACEBUSY),
    RESULT(DDERR_SURFACELOST),
    RESULT(DDERR_WASSTILLDRAWING),
    RESULT(DDERR_NODIRECTDRAWHW),
    RESULT(DDERR_PRIMARYSURFACEALREADYEXISTS),
    RESULT(DDERR_NOEMULATION),
    RESULT(DDERR_NODC),
    RESULT(DDERR_NOTFOUND),
    RESULT(DDERR_NOTFLIPPABLE),
    RESULT(DDERR_NOTLOCKED),
    RESULT(DDERR_EXCLUSIVEMODEALREADYSET),
    RESULT(DDERR_INVALIDDIRECTDRAWGUID),
    RESULT(DDERR_WRONGMODE),
    RESULT(DDERR_UNSUPPORTED),
    RESULT(DSERR_ALLOCATED),
    RESULT(DSERR_CONTROLUNAVAIL),
    RESULT(DSERR_INVALIDPARAM),
    RESULT(DSERR_INVALIDCALL),
    RESULT(DSERR_GENERIC),
    RESULT(DSERR_PRIOLEVELNEEDED),
    RESULT(DSERR_OUTOFMEMORY),
    RESULT(DSERR_BADFORMAT),
    RESULT(DSERR_NODRIVER),
    RESULT(DSERR_BUFFERLOST),
};
#undef RESULT

// Expanded from the same list as the Operation enum, so an enumerator's integer value is the index
// of its name here.
const char* const OPERATION_NAMES[] = {
#define ZELVO_OPERATION_NAME(identifier, name) name,
    ZELVO_OPERATIONS(ZELVO_OPERATION_NAME)
#undef ZELVO_OPERATION_NAME
};
static_assert(sizeof OPERATION_NAMES / sizeof OPERATION_NAMES[0] == OPERATION_COUNT);

struct FaultState {
    std::mutex lock; // sound calls come from the audio thread too
    // The number 0 is free to mean every call because Parse refuses "#0" and counting starts at 1.
    std::map<std::pair<Operation, int>, int64_t> planned; // (operation, call number) -> result; 0 = every call
    // Indexed by Operation. Calls are counted with or without a plan, and a new plan does not set
    // the counts back.
    int counts[OPERATION_COUNT] = {};
    // Also set by SetFaultPlan and ResetFaultsAndCounts, after which the environment is no longer
    // consulted.
    bool loadedFromSetting = false;
};

// Built on first use, so a platform call made during another file's static initialization still
// finds it ready.
FaultState& State()
{
    static FaultState state;
    return state;
}

// Base 0 lets strtoll read the prefix: "0x10" is 16, and a plain leading zero means octal, so
// "010" is 8. Values above 0x7FFFFFFF that fit 32 bits turn negative: 0x80004005 is read as
// 2147500037 and stored as -2147467259.
bool ParseNumber(const std::string& text, int64_t* value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const long long parsed = strtoll(text.c_str(), &end, 0);
    // The whole text must be a number; "12x" stops at the x and is refused.
    if (*end != '\0') return false;
    // Hex results are written as unsigned 32-bit numbers; keep them as the 32-bit value they are.
    *value = (parsed > 0x7FFFFFFFLL && parsed <= 0xFFFFFFFFLL) ? static_cast<int32_t>(static_cast<uint32_t>(parsed)) : parsed;
    return true;
}

// Entries are stored as they are read, so after a failure `out` holds those before the bad one and
// the caller must discard them. When two entries have the same operation and call number, the
// later one wins.
bool Parse(const std::string& plan, std::map<std::pair<Operation, int>, int64_t>* out, std::string* error)
{
    size_t pos = 0;
    // The last entry sets pos to size + 1, which ends the loop. For "A=1;B=2" (size 7) pos goes 0,
    // 4, 8. An empty plan makes one pass, skips its empty entry and parses as no faults.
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
        int call = 0;
        const size_t hash = name.find('#');
        if (hash != std::string::npos) {
            int64_t n = 0;
            // A call number of 0 would collide with the key for every call, and the upper bound
            // keeps the cast to int within range.
            if (!ParseNumber(name.substr(hash + 1), &n) || n < 1 || n > 1000000000) {
                if (error) *error = "fault plan entry with a bad call number: " + entry;
                return false;
            }
            call = static_cast<int>(n);
            name.resize(hash);
        }
        Operation operation;
        if (!OperationNamed(name, &operation)) {
            if (error) *error = "fault plan entry for an operation the platform does not know: " + entry;
            return false;
        }
        int64_t value = 0;
        if (!LookUpResultName(result, &value) && !ParseNumber(result, &value)) {
            if (error) *error = "fault plan entry with an unknown result: " + entry;
            return false;
        }
        (*out)[{operation, call}] = value;
    }
    return true;
}

// ZELVO_CALL_COUNTS=FILE: the calls each operation received, written at the process end as
// lines "NAME COUNT", so that a sweep knows which call numbers a program reaches.
std::string& CallCountsPath()
{
    static std::string path;
    return path;
}

// Runs at exit. CallCounts takes the state's lock itself and leaves out operations with no calls;
// the map gives the lines in name order.
void WriteCallCounts()
{
    FILE* out = fopen(CallCountsPath().c_str(), "w");
    if (!out) return;
    for (const auto& [operation, count] : CallCounts()) fprintf(out, "%s %d\n", operation.c_str(), count);
    fclose(out);
}

// The caller must hold the state's lock. The flag is set before anything is read, so a setting
// that fails to parse is reported once and not tried again.
void LoadSettingOnce(FaultState& state)
{
    if (state.loadedFromSetting) return;
    state.loadedFromSetting = true;
    const char* counts = getenv("ZELVO_CALL_COUNTS");
    if (counts && *counts) {
        // Building the path's static before atexit, as State's already was, means both are
        // destroyed only after WriteCallCounts has run.
        CallCountsPath() = counts;
        atexit(WriteCallCounts);
    }
    const char* setting = getenv("ZELVO_FAULTS");
    if (!setting || !*setting) return;
    std::string error;
    if (!Parse(setting, &state.planned, &error)) {
        // Parse wrote straight into the live plan, so the entries before the bad one are dropped
        // here.
        state.planned.clear();
        fprintf(stderr, "zelvo: ZELVO_FAULTS ignored: %s\n", error.c_str());
    }
}

} // namespace

const char* OperationName(Operation operation)
{
    return OPERATION_NAMES[static_cast<int>(operation)];
}

bool OperationNamed(const std::string& name, Operation* operation)
{
    for (int i = 0; i < OPERATION_COUNT; ++i) {
        if (name == OPERATION_NAMES[i]) {
            *operation = static_cast<Operation>(i);
            return true;
        }
    }
    return false;
}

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
// Atomic because PlannedFault reads it without the lock, possibly on another thread than the one
// setting it.
std::atomic<void (*)(const char*)> callHook{nullptr};
} // namespace

void SetCallHook(void (*hook)(const char* operation))
{
    callHook = hook;
}

// The hook runs before the lock is taken, so it may itself call CallCount or SetFaultPlan without
// deadlock.
bool PlannedFault(Operation operation, int64_t* result)
{
    if (auto hook = callHook.load()) hook(OperationName(operation));
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    LoadSettingOnce(state);
    const int call = ++state.counts[static_cast<int>(operation)];
    if (state.planned.empty()) return false;
    // An entry for this exact call beats the one for every call: with
    // "UpdateWindow=0;UpdateWindow#3=1" the third call gets 1 and the others 0. A planned success
    // such as S_OK also returns true, so the caller skips its work.
    auto it = state.planned.find({operation, call});
    if (it == state.planned.end()) it = state.planned.find({operation, 0});
    if (it == state.planned.end()) return false;
    *result = it->second;
    return true;
}

// Counts carry on across plans: after three calls of an operation, "#1" no longer matches and the
// next call is "#4". Call ResetFaultsAndCounts first to number from 1.
bool SetFaultPlan(const std::string& plan, std::string* error)
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.loadedFromSetting = true; // a plan set in code replaces the setting
    state.planned.clear();
    std::map<std::pair<Operation, int>, int64_t> parsed;
    if (!Parse(plan, &parsed, error)) return false;
    state.planned = std::move(parsed);
    return true;
}

std::vector<std::string> KnownOperations()
{
    return std::vector<std::string>(std::begin(OPERATION_NAMES), std::end(OPERATION_NAMES));
}

std::map<std::string, int> CallCounts()
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    std::map<std::string, int> counts;
    for (int i = 0; i < OPERATION_COUNT; ++i)
        if (state.counts[i]) counts[OPERATION_NAMES[i]] = state.counts[i];
    return counts;
}

// An unknown name gives 0 just as an operation that was not called does, so a misspelled name goes
// unnoticed.
int CallCount(const std::string& operation)
{
    Operation known;
    if (!OperationNamed(operation, &known)) return 0;
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.counts[static_cast<int>(known)];
}

// Leaves the call hook in place; only SetCallHook(nullptr) removes it.
void ResetFaultsAndCounts()
{
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.loadedFromSetting = true;
    state.planned.clear();
    for (int& count : state.counts) count = 0;
}

} // namespace zelvo::platform
