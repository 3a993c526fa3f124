// font_names.h: what a TrueType or OpenType file calls its face, read from the file itself, so
// that the face can be asked for by name once the file is added to the system's fonts
// (AddFontResourceExA, then CreateFontA with that name):
//
//   FontNames names;
//   if (ReadFontNames("title.ttf", &names)) font = CreateFontA(24, 0, 0, 0, names.weight,
//       names.italic, ..., names.family.c_str());
//
// The family is the name GDI matches a face by: the name table's font family (name 1) in its
// Windows (Unicode) record, US English first, else the first Windows one, else the Macintosh
// Roman one. The weight comes from the OS/2 table (400 without one), italic from its selection
// bits (or the head table's style without OS/2). A collection (.ttc) gives its first font.
#ifndef ZELVO_FILES_FONT_NAMES_H
#define ZELVO_FILES_FONT_NAMES_H

#include <cstdint>
#include <string>

struct FontNames {
    std::string family; // UTF-8
    int32_t weight = 400;
    bool italic = false;
};

// False, with the reason in *reason, for a file that cannot be read or is no sfnt font with a
// family name.
bool ReadFontNames(const char* fileName, FontNames* names, std::string* reason);

#endif
