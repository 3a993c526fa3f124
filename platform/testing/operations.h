// operations.h: the platform calls the fault plan knows, in one list. The fault check
// (faults.h Planned), the call counter (CallCount) and the names a plan is written in
// ("IDirectDraw::SetCooperativeLevel") all come from it.
//
// A call whose result the engine tests asks the plan under its entry here before doing its
// work; a call that cannot fail (Release) is only counted. A new call that can fail joins the
// list: ZELVO_OPERATION(Identifier, "Name as the platform spells it").
#ifndef ZELVO_PLATFORM_OPERATIONS_H
#define ZELVO_PLATFORM_OPERATIONS_H

#include <string>

#define ZELVO_OPERATIONS(ZELVO_OPERATION)                                                 \
    ZELVO_OPERATION(RegisterClassA, "RegisterClassA")                                     \
    ZELVO_OPERATION(CreateWindowExA, "CreateWindowExA")                                   \
    ZELVO_OPERATION(UpdateWindow, "UpdateWindow")                                         \
    ZELVO_OPERATION(SetWindowTextA, "SetWindowTextA")                                     \
    ZELVO_OPERATION(SetWindowPos, "SetWindowPos")                                         \
    ZELVO_OPERATION(MessageBoxA, "MessageBoxA")                                           \
    ZELVO_OPERATION(GetSystemMetrics, "GetSystemMetrics")                                 \
    ZELVO_OPERATION(GetDeviceCaps, "GetDeviceCaps")                                       \
    ZELVO_OPERATION(CreateFontA, "CreateFontA")                                           \
    ZELVO_OPERATION(AddFontResourceExA, "AddFontResourceExA")                             \
    ZELVO_OPERATION(DirectDrawCreate, "DirectDrawCreate")                                 \
    ZELVO_OPERATION(DirectDraw_CreateSurface, "IDirectDraw::CreateSurface")               \
    ZELVO_OPERATION(DirectDraw_Release, "IDirectDraw::Release")                           \
    ZELVO_OPERATION(DirectDraw_SetCooperativeLevel, "IDirectDraw::SetCooperativeLevel")   \
    ZELVO_OPERATION(DirectDraw_SetDisplayMode, "IDirectDraw::SetDisplayMode")             \
    ZELVO_OPERATION(Surface_Blt, "IDirectDrawSurface::Blt")                               \
    ZELVO_OPERATION(Surface_BltFast, "IDirectDrawSurface::BltFast")                       \
    ZELVO_OPERATION(Surface_Flip, "IDirectDrawSurface::Flip")                             \
    ZELVO_OPERATION(Surface_GetAttachedSurface, "IDirectDrawSurface::GetAttachedSurface") \
    ZELVO_OPERATION(Surface_GetDC, "IDirectDrawSurface::GetDC")                           \
    ZELVO_OPERATION(Surface_GetSurfaceDesc, "IDirectDrawSurface::GetSurfaceDesc")         \
    ZELVO_OPERATION(Surface_IsLost, "IDirectDrawSurface::IsLost")                         \
    ZELVO_OPERATION(Surface_Lock, "IDirectDrawSurface::Lock")                             \
    ZELVO_OPERATION(Surface_Release, "IDirectDrawSurface::Release")                       \
    ZELVO_OPERATION(Surface_ReleaseDC, "IDirectDrawSurface::ReleaseDC")                   \
    ZELVO_OPERATION(Surface_Restore, "IDirectDrawSurface::Restore")                       \
    ZELVO_OPERATION(Surface_Unlock, "IDirectDrawSurface::Unlock")                         \
    ZELVO_OPERATION(DirectSoundCreate, "DirectSoundCreate")                               \
    ZELVO_OPERATION(DirectSound_CreateSoundBuffer, "IDirectSound::CreateSoundBuffer")     \
    ZELVO_OPERATION(DirectSound_Release, "IDirectSound::Release")                         \
    ZELVO_OPERATION(DirectSound_SetCooperativeLevel, "IDirectSound::SetCooperativeLevel") \
    ZELVO_OPERATION(SoundBuffer_GetCaps, "IDirectSoundBuffer::GetCaps")                   \
    ZELVO_OPERATION(SoundBuffer_GetCurrentPosition, "IDirectSoundBuffer::GetCurrentPosition") \
    ZELVO_OPERATION(SoundBuffer_Lock, "IDirectSoundBuffer::Lock")                         \
    ZELVO_OPERATION(SoundBuffer_Play, "IDirectSoundBuffer::Play")                         \
    ZELVO_OPERATION(SoundBuffer_Restore, "IDirectSoundBuffer::Restore")                   \
    ZELVO_OPERATION(SoundBuffer_SetCurrentPosition, "IDirectSoundBuffer::SetCurrentPosition") \
    ZELVO_OPERATION(SoundBuffer_SetFrequency, "IDirectSoundBuffer::SetFrequency")         \
    ZELVO_OPERATION(SoundBuffer_SetPan, "IDirectSoundBuffer::SetPan")                     \
    ZELVO_OPERATION(SoundBuffer_SetVolume, "IDirectSoundBuffer::SetVolume")               \
    ZELVO_OPERATION(SoundBuffer_Stop, "IDirectSoundBuffer::Stop")                         \
    ZELVO_OPERATION(SoundBuffer_Unlock, "IDirectSoundBuffer::Unlock")                     \
    ZELVO_OPERATION(LoadLibraryA, "LoadLibraryA")                                         \
    ZELVO_OPERATION(XInputGetState, "XInputGetState")                                     \
    ZELVO_OPERATION(XInputSetState, "XInputSetState")

namespace zelvo::platform {

enum class Operation {
#define ZELVO_OPERATION_ENUM(identifier, name) identifier,
    ZELVO_OPERATIONS(ZELVO_OPERATION_ENUM)
#undef ZELVO_OPERATION_ENUM
};

#define ZELVO_OPERATION_COUNT(identifier, name) +1
constexpr int OPERATION_COUNT = 0 ZELVO_OPERATIONS(ZELVO_OPERATION_COUNT);
#undef ZELVO_OPERATION_COUNT

// "IDirectDraw::SetCooperativeLevel" for Operation::DirectDraw_SetCooperativeLevel.
const char* OperationName(Operation operation);

// The operation a plan names; false for a name that is not in the list.
bool OperationNamed(const std::string& name, Operation* operation);

} // namespace zelvo::platform

#endif
