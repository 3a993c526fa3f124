// ReadFontNames: the family, weight and slant of the system's own fonts, and of small fonts
// built here that hold only the tables the reader looks at, to show which name record wins and
// what a damaged file gives.
#include <gtest/gtest.h>

#include <files/font_names.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The first test needs these fonts installed: a missing one fails it with the reason ReadFontNames
// gives.
const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/";

TEST(FontNames, TheSystemFontsGiveTheirFamilyWeightAndSlant)
{
    // The bold files differ from the regular ones in weight, not in family: DejaVuSans-Bold.ttf
    // must still give "DejaVu Sans", with the boldness told by 700 alone.
    struct Case {
        const char* file;
        const char* family;
        int weight;
    } const cases[] = {
        {"DejaVuSans.ttf", "DejaVu Sans", 400},
        {"DejaVuSans-Bold.ttf", "DejaVu Sans", 700},
        {"DejaVuSansMono.ttf", "DejaVu Sans Mono", 400},
        {"DejaVuSerif-Bold.ttf", "DejaVu Serif", 700},
    };
    for (const Case& c : cases) {
        FontNames names;
        std::string reason;
        ASSERT_TRUE(ReadFontNames((DEJAVU + c.file).c_str(), &names, &reason)) << c.file << ": " << reason;
        EXPECT_EQ(names.family, c.family) << c.file;
        EXPECT_EQ(names.weight, c.weight) << c.file;
        EXPECT_FALSE(names.italic) << c.file;
    }
}

// Appends the low 16 bits of v, high byte first as sfnt files store numbers: 0x0409 becomes 04 09.
// Higher bits are dropped, so a size or offset passed here must stay below 65536.
void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

// One entry of the name table. The text is already encoded for its platform, since Font copies the
// bytes as they are.
struct Record {
    uint32_t platform, encoding, language, id;
    std::vector<uint8_t> text;
};

// Works on code units, not characters, so U+1F600 goes out as its surrogate pair, D8 3D DE 00. A
// lone surrogate passes through unchanged, which one of the cases below relies on.
std::vector<uint8_t> Utf16(const std::u16string& s)
{
    std::vector<uint8_t> b;
    for (char16_t c : s) Put16(b, c);
    return b;
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// An sfnt holding a name table of these records and, when weight is not 0, an OS/2 table.
std::vector<uint8_t> Font(const std::vector<Record>& records, uint32_t weight = 0, bool italic = false)
{
    std::vector<uint8_t> name;
    Put16(name, 0);
    Put16(name, static_cast<uint32_t>(records.size()));
    // The strings start after the 6-byte header and 12 bytes for each record, so at 30 for two
    // records. The offsets in the records count from there.
    Put16(name, static_cast<uint32_t>(6 + 12 * records.size()));
    std::vector<uint8_t> strings;
    for (const Record& r : records) {
        Put16(name, r.platform), Put16(name, r.encoding), Put16(name, r.language), Put16(name, r.id);
        // The length is in bytes. The offset is the size of the strings so far, so it has to be
        // taken before this text is appended: after an 8-byte first string the second lies at 8.
        Put16(name, static_cast<uint32_t>(r.text.size())), Put16(name, static_cast<uint32_t>(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    name.insert(name.end(), strings.begin(), strings.end());
    std::vector<uint8_t> os2(96, 0);
    // Bytes 4 and 5 of OS/2 hold the weight class, and bit 0 of byte 63 marks italic.
    os2[4] = static_cast<uint8_t>(weight >> 8), os2[5] = static_cast<uint8_t>(weight);
    os2[63] = italic ? 1 : 0;
    // Weight 0 leaves out the whole OS/2 table and the italic flag with it; the cases then expect
    // 400 and upright.
    const uint32_t tables = weight ? 2 : 1;
    std::vector<uint8_t> font;
    Put32(font, 0x00010000);
    Put16(font, tables), Put16(font, 0), Put16(font, 0), Put16(font, 0);
    // Table data follows the 12-byte header and a 16-byte entry for each table: at 28 with one
    // table, at 44 with two. An entry is tag, checksum (left 0), offset and length.
    const uint32_t first = 12 + 16 * tables;
    font.insert(font.end(), {'n', 'a', 'm', 'e'});
    Put32(font, 0), Put32(font, first), Put32(font, static_cast<uint32_t>(name.size()));
    if (weight) {
        font.insert(font.end(), {'O', 'S', '/', '2'});
        Put32(font, 0), Put32(font, first + static_cast<uint32_t>(name.size())), Put32(font, 96);
    }
    font.insert(font.end(), name.begin(), name.end());
    if (weight) font.insert(font.end(), os2.begin(), os2.end());
    return font;
}

// The font as the one font of a collection: its tables' offsets moved by the collection's header.
std::vector<uint8_t> Collection(std::vector<uint8_t> font)
{
    // The tag, version, font count and one font offset take 4 bytes each. Table offsets count from
    // the start of the file, so each grows by these 16 bytes: a name table at 44 moves to 60.
    const uint32_t header = 16;
    const uint32_t tables = static_cast<uint32_t>(font[4]) << 8 | font[5];
    for (uint32_t i = 0; i < tables; ++i) {
        uint8_t* at = font.data() + 12 + i * 16 + 8;
        uint32_t offset = static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
        offset += header;
        at[0] = static_cast<uint8_t>(offset >> 24), at[1] = static_cast<uint8_t>(offset >> 16);
        at[2] = static_cast<uint8_t>(offset >> 8), at[3] = static_cast<uint8_t>(offset);
    }
    std::vector<uint8_t> ttc = {'t', 't', 'c', 'f'};
    Put32(ttc, 0x00010000), Put32(ttc, 1), Put32(ttc, header);
    ttc.insert(ttc.end(), font.begin(), font.end());
    return ttc;
}

bool Read(const std::vector<uint8_t>& bytes, FontNames* names, std::string* reason)
{
    const std::string file = ::testing::TempDir() + "font_names_case.ttf";
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // ReadFontNames opens the file. Opening also truncates, so a shorter case keeps nothing of a
    // longer one before it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return ReadFontNames(file.c_str(), names, reason);
}

TEST(FontNames, TheWindowsUsEnglishFamilyWinsAndDamagedFilesAreRefused)
{
    const Record mac{1, 0, 0, 1, Bytes("Mac Name")};
    const Record french{3, 1, 0x40C, 1, Utf16(u"Nom")};
    const Record english{3, 1, 0x409, 1, Utf16(u"Zelvo Display \U0001F600")};
    const Record subfamily{3, 1, 0x409, 2, Utf16(u"Bold")};
    // The surrogate is joined on as a char16_t because a string literal cannot name one with an
    // escape. The reader is expected to put U+FFFD (EF BF BD) in its place and keep the letters
    // around it.
    const Record loneSurrogate{3, 1, 0x409, 1, Utf16(std::u16string(u"A") + char16_t(0xD800) + u"B")};
    struct Case {
        const char* what;
        std::vector<uint8_t> font;
        const char* family; // null: refused
        int weight;
        bool italic;
    } const cases[] = {
        {"all three records", Font({mac, french, english, subfamily}, 300, true), "Zelvo Display \xF0\x9F\x98\x80", 300, true},
        {"another language", Font({subfamily, mac, french}), "Nom", 400, false},
        {"Macintosh only", Font({mac}), "Mac Name", 400, false},
        {"a lone surrogate", Font({loneSurrogate}, 700), "A\xEF\xBF\xBD" "B", 700, false},
        {"a collection", Collection(Font({english}, 500)), "Zelvo Display \xF0\x9F\x98\x80", 500, false},
        {"no family record", Font({subfamily}), nullptr, 0, false},
        {"no records", Font({}), nullptr, 0, false},
        {"not a font", Bytes("RIFF\x10\0\0\0WAVEfmt "), nullptr, 0, false},
        {"empty", {}, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        FontNames names;
        std::string reason;
        const bool read = Read(c.font, &names, &reason);
        EXPECT_EQ(read, c.family != nullptr) << c.what << ": " << reason;
        // A refused file must say why; what names holds then is not looked at.
        if (!c.family) {
            EXPECT_FALSE(reason.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(names.family, c.family) << c.what;
        EXPECT_EQ(names.weight, c.weight) << c.what;
        EXPECT_EQ(names.italic, c.italic) << c.what;
    }
    // Every cut of a good font is read or refused, never read past.
    const std::vector<uint8_t> whole = Font({mac, english}, 600);
    // The result is not checked, because either answer is allowed: a cut fails the test only by
    // crashing or through a sanitizer's report.
    for (size_t size = 0; size < whole.size(); ++size) {
        FontNames names;
        std::string reason;
        Read(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)), &names, &reason);
    }
}

} // namespace
