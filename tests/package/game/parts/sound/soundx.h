// The game's own sound/soundx.h.
#ifndef HELLO_GAME_SOUND_SOUNDX_H
#define HELLO_GAME_SOUND_SOUNDX_H

namespace game {
inline const char* SoundPart() { return "the game's sound/soundx.h"; }
}

#endif
