// TEMPORARY: until DirectDraw surfaces hand out device contexts, no DC has a surface behind
// it, so the GDI text calls refuse every DC. Replaced by the lookup through the surfaces.
#include "gdi_text.h"

namespace zelvo::platform {

bool FindTextTarget(HDC, TextTarget*)
{
    return false;
}

} // namespace zelvo::platform
