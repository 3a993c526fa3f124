// Zelvo.argc and Zelvo.argv: the command line split into words by the Windows rules, as the
// C runtime splits it for main (the engine reads no argument itself; it hands them on).
//   - words are apart where blanks or tabs are, outside quotes;
//   - the program's name (the first word) runs to the next quote when it starts with one, and
//     to the first blank or tab otherwise, with no escapes;
//   - in the rest, 2n backslashes before a quote are n backslashes and the quote opens or
//     closes a quoted part, 2n + 1 are n and a quote of the word; backslashes before anything
//     else are themselves; "" inside a quoted part is a quote of the word.
#include "rerev.h"

#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const char* line)
{
    std::vector<std::string> words;
    if (!line) return words;
    const char* p = line;
    // The program's name.
    std::string program;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) program += *p;
        if (*p == '"') ++p;
    } else {
        for (; *p && *p != ' ' && *p != '\t'; ++p) program += *p;
    }
    words.push_back(program);
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string word;
        bool quoted = false;
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '\\') {
                size_t backslashes = 0;
                while (*p == '\\') {
                    ++backslashes;
                    ++p;
                }
                if (*p == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2) {
                        word += '"';
                        continue;
                    }
                } else {
                    word.append(backslashes, '\\');
                    --p; // the character after them is read by the loop
                    continue;
                }
            }
            if (*p == '"') {
                if (quoted && p[1] == '"') {
                    word += '"';
                    ++p;
                } else {
                    quoted = !quoted;
                }
                continue;
            }
            word += *p;
        }
        words.push_back(word);
    }
    return words;
}

void RerEV::SetCommandLine(const char* line)
{
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    words = SplitCommandLine(line);
    pointers.clear();
    for (std::string& word : words) pointers.push_back(&word[0]);
    pointers.push_back(nullptr);
    argc = static_cast<int32_t>(words.size());
    argv = pointers.data();
}
