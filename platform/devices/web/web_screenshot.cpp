// ZELVO_SCREENSHOT in a web page: the page's canvas is the picture (a test reads it there),
// and the web build has no PNG encoder, so the setting is declined with a line that says so.
#include <platform/desktop/desktop.h>

#include <cstdio>

namespace zelvo::platform {

bool SavePicturePng(const PictureCopy&, const char* path)
{
    fprintf(stderr, "zelvo: ZELVO_SCREENSHOT=%s: a web page saves no PNG file; its canvas shows the picture\n", path);
    return false;
}

} // namespace zelvo::platform
