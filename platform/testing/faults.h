// faults.h: the fault plan. Every platform call whose result the engine tests asks the plan
// before doing its work; a planned fault makes that call return the planned result instead.
//
// A plan is a list "Name#N=RESULT;Name#N=RESULT": the Nth call (counted from 1) of the named
// operation fails with RESULT, a number (decimal, or hex with 0x, negative allowed) or a result
// name such as DDERR_SURFACELOST. "Name=RESULT" without #N makes every call fail. Names are the
// platform's, as operations.h lists them: "RegisterClassA", "IDirectDraw::SetCooperativeLevel";
// a plan naming anything else does not parse. Result names are the DD_*, DDERR_*, DS_*,
// DSERR_*, S_OK and E_* names of the platform headers, with their values.
//
// The plan comes from the setting ZELVO_FAULTS, or from tests through testing.h.
#ifndef ZELVO_PLATFORM_FAULTS_H
#define ZELVO_PLATFORM_FAULTS_H

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <platform/testing/operations.h>

namespace zelvo::platform {

// Counts a call of `operation`; true when the plan makes this call fail, with its result.
bool PlannedFault(Operation operation, int64_t* result);

// The planned result of this call of `operation` as the call's own result type (a handle, a
// truth value, a count or an HRESULT); false when the call is to do its work.
template <class T>
bool Planned(Operation operation, T* result)
{
    int64_t planned = 0;
    if (!PlannedFault(operation, &planned)) return false;
    if constexpr (std::is_pointer_v<T>)
        *result = reinterpret_cast<T>(static_cast<intptr_t>(planned));
    else
        *result = static_cast<T>(planned);
    return true;
}

// Counts a call that cannot fail (a Release): the plan is told of it, and its answer ignored.
inline void CountCall(Operation operation)
{
    int64_t ignored = 0;
    PlannedFault(operation, &ignored);
}

// Replaces the plan; false (and the plan emptied) when the text does not parse.
bool SetFaultPlan(const std::string& plan, std::string* error = nullptr);

// Calls of `operation` (a name from operations.h) counted since the last reset; 0 for a name
// not in the list.
int CallCount(const std::string& operation);

// Every operation counted since the last reset, with its count.
std::map<std::string, int> CallCounts();

// The names of every platform operation that asks the plan (operations.h), in its order.
std::vector<std::string> KnownOperations();

void ResetFaultsAndCounts();

// Tests: a function told the name of every call that asks the plan, before the plan answers.
void SetCallHook(void (*hook)(const char* operation));

// A result name known to the plan ("DDERR_SURFACELOST"), or false.
bool LookUpResultName(const std::string& name, int64_t* value);

} // namespace zelvo::platform

#endif
