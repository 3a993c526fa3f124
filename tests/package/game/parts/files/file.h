// The game's own files/file.h.
#ifndef HELLO_GAME_FILES_FILE_H
#define HELLO_GAME_FILES_FILE_H

namespace game {
inline const char* FilesPart() { return "the game's files/file.h"; }
}

#endif
