// release.h: letting go of a DirectX object the engine holds.
#ifndef ZELVO_ENGINE_RELEASE_H
#define ZELVO_ENGINE_RELEASE_H

// Releases the object if there is one and forgets it, so it is never released twice.
template <class Interface>
void ReleaseAndForget(Interface*& object)
{
    if (!object) return;
    object->Release();
    object = nullptr;
}

#endif
