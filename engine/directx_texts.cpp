// LogDirectXError: a DirectDraw result code in words, for a developer reading debug.txt. The
// engine's own start-up and frame code logs its own short lines; this is for games that call
// DirectDraw themselves or want to log a code they received.
#include "rerev.h"

#include <cstddef>

namespace {

// One row pairs a result code with its finished log line. Both fields are compile-time constants,
// which lets the table be built and its order checked during compilation.
struct ResultText {
    // Held unsigned, although HRESULT is signed: failure codes have the top bit set, and as
    // unsigned numbers they sort in the order their hexadecimal spelling shows, 0x80004001 before
    // 0x80070057.
    uint32_t code;
    // Points to a string literal, so it lives as long as the program and nobody frees it. The line
    // feed at the end belongs to the text, because DebugLog::Write adds no line end of its own.
    const char* text;
};

// Sorted by code. The whole 32-bit code is matched: 0x8876xxxx are DirectDraw's own codes,
// the first four the general results DirectDraw also returns. The spellings (the "DirctX"
// row, "accleration", "ony color key") are the texts developers search logs for: keep them.
// Codes by their names in ddraw.h, so that the Windows build checks every value against the system's.
#define CODE(name) static_cast<uint32_t>(name)
// A new row goes in at the place its numeric value gives it, not by name or subject:
// DDERR_NOTFOUND stands between two missing-hardware rows for that reason. The row count is taken
// from the array wherever it is needed, so adding or removing a row needs no other edit.
constexpr ResultText RESULT_TEXTS[] = {
    {CODE(DDERR_UNSUPPORTED), "DirectX: Action not supported.\n"},
    {CODE(DDERR_GENERIC), "DirectX: Generic failure.\n"},
    {CODE(DDERR_OUTOFMEMORY), "DirectX: DirectDraw does not have enough memory to perform the operation.\n"},
    {CODE(DDERR_INVALIDPARAMS), "DirectX: One or more of the parameters passed to the function are incorrect.\n"},
    {CODE(DDERR_ALREADYINITIALIZED), "DirectX: This object is already initialized.\n"},
    {CODE(DDERR_CANNOTATTACHSURFACE), "DirectX: This surface can not be attached to the requested surface.\n"},
    {CODE(DDERR_CANNOTDETACHSURFACE), "DirectX: This surface can not be detached from the requested surface.\n"},
    {CODE(DDERR_CURRENTLYNOTAVAIL), "DirectX: Support is currently not available.\n"},
    {CODE(DDERR_EXCEPTION), "DirectX: An exception was encountered while performing the requested operation.\n"},
    {CODE(DDERR_HEIGHTALIGN), "DirectX: Height of rectangle provided is not a multiple of reqd alignment.\n"},
    {CODE(DDERR_INCOMPATIBLEPRIMARY), "DirectX: Unable to match primary surface creation request with existing primary surface.\n"},
    {CODE(DDERR_INVALIDCAPS), "DirectX: One or more of the caps bits passed to the callback are incorrect.\n"},
    {CODE(DDERR_INVALIDCLIPLIST), "DirectX: DirectDraw does not support the provided cliplist.\n"},
    {CODE(DDERR_INVALIDMODE), "DirectX: DirectDraw does not support the requested mode.\n"},
    {CODE(DDERR_INVALIDOBJECT), "DirectX: DirectDraw received a pointer that was an invalid DIRECTDRAW object.\n"},
    {CODE(DDERR_INVALIDPIXELFORMAT), "DirectX: The pixel format was invalid as specified.\n"},
    {CODE(DDERR_INVALIDRECT), "DirectX: Rectangle provided was invalid.\n"},
    {CODE(DDERR_LOCKEDSURFACES), "DirectX: Operation could not be carried out because one or more surfaces are locked.\n"},
    {CODE(DDERR_NO3D), "DirectX: There is no 3D present.\n"},
    {CODE(DDERR_NOALPHAHW), "DirectX: Operation could not be carried out because there is no alpha accleration hardware present or available.\n"},
    {CODE(DDERR_NOCLIPLIST), "DirectX: No cliplist available.\n"},
    {CODE(DDERR_NOCOLORCONVHW), "DirectX: Operation could not be carried out because there is no color conversion hardware present or available.\n"},
    {CODE(DDERR_NOCOOPERATIVELEVELSET), "DirectX: Create function called without DirectDraw object method SetCooperativeLevel being called.\n"},
    {CODE(DDERR_NOCOLORKEY), "DirectX: Surface doesn't currently have a color key\n"},
    {CODE(DDERR_NOCOLORKEYHW), "DirectX: Operation could not be carried out because there is no hardware support of the destination color key.\n"},
    {CODE(DDERR_NOEXCLUSIVEMODE), "DirectX: Operation requires the application to have exclusive mode but the application does not have exclusive mode.\n"},
    {CODE(DDERR_NOFLIPHW), "DirectX: Flipping visible surfaces is not supported.\n"},
    {CODE(DDERR_NOGDI), "DirectX: There is no GDI present.\n"},
    {CODE(DDERR_NOMIRRORHW), "DirectX: Operation could not be carried out because there is no hardware present or available.\n"},
    {CODE(DDERR_NOTFOUND), "DirectX: Requested item was not found.\n"},
    {CODE(DDERR_NOOVERLAYHW), "DirectX: Operation could not be carried out because there is no overlay hardware present or available.\n"},
    {CODE(DDERR_NORASTEROPHW), "DirectX: Operation could not be carried out because there is no appropriate raster op hardware present or available.\n"},
    {CODE(DDERR_NOROTATIONHW), "DirectX: Operation could not be carried out because there is no rotation hardware present or available.\n"},
    {CODE(DDERR_NOSTRETCHHW), "DirectX: Operation could not be carried out because there is no hardware support for stretching.\n"},
    {CODE(DDERR_NOT4BITCOLOR), "DirectX: DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit color palette.\n"},
    {CODE(DDERR_NOT4BITCOLORINDEX), "DirectX: DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 bit color index palette.\n"},
    {CODE(DDERR_NOT8BITCOLOR), "DirectX: DirectDrawSurface is not in 8 bit color mode and the requested operation requires 8 bit color.\n"},
    {CODE(DDERR_NOTEXTUREHW), "DirectX: Operation could not be carried out because there is no texture mapping hardware present or available.\n"},
    {CODE(DDERR_NOVSYNCHW), "DirectX: Operation could not be carried out because there is no hardware support for vertical blank synchronized operations.\n"},
    {CODE(DDERR_NOZBUFFERHW), "DirectX: Operation could not be carried out because there is no hardware support for zbuffer blitting.\n"},
    {CODE(DDERR_NOZOVERLAYHW), "DirectX: Overlay surfaces could not be z layered based on their BltOrder because the hardware does not support z layering of overlays.\n"},
    {CODE(DDERR_OUTOFCAPS), "DirectX: The hardware needed for the requested operation has already been allocated.\n"},
    {CODE(DDERR_OUTOFVIDEOMEMORY), "DirectX: DirectDraw does not have enough memory to perform the operation.\n"},
    {CODE(DDERR_OVERLAYCANTCLIP), "DirectX: The hardware does not support clipped overlays.\n"},
    {CODE(DDERR_OVERLAYCOLORKEYONLYONEACTIVE), "DirectX: Can only have ony color key active at one time for overlays.\n"},
    {CODE(DDERR_PALETTEBUSY), "DirectX: Access to this palette is being refused because the palette is already locked by another thread.\n"},
    {CODE(DDERR_COLORKEYNOTSET), "DirectX: No src color key specified for this operation.\n"},
    {CODE(DDERR_SURFACEALREADYATTACHED), "DirectX: This surface is already attached to the surface it is being attached to.\n"},
    {CODE(DDERR_SURFACEALREADYDEPENDENT), "DirectX: This surface is already a dependency of the surface it is being made a dependency of.\n"},
    {CODE(DDERR_SURFACEBUSY), "DirectX: Access to this surface is being refused because the surface is already locked by another thread.\n"},
    {CODE(DDERR_SURFACEISOBSCURED), "DirectX: Access to surface refused because the surface is obscured.\n"},
    {CODE(DDERR_SURFACELOST), "DirectX: Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it.\n"},
    {CODE(DDERR_SURFACENOTATTACHED), "DirectX: The requested surface is not attached.\n"},
    {CODE(DDERR_TOOBIGHEIGHT), "DirectX: Height requested by DirectDraw is too large.\n"},
    {CODE(DDERR_TOOBIGSIZE), "DirectX: Size requested by DirectDraw is too large --\tthe individual height and width are OK.\n"},
    {CODE(DDERR_TOOBIGWIDTH), "DirectX: Width requested by DirectDraw is too large.\n"},
    {CODE(DDERR_UNSUPPORTEDFORMAT), "DirectX: FOURCC format requested is unsupported by DirectDraw.\n"},
    {CODE(DDERR_UNSUPPORTEDMASK), "DirectX: Bitmask in the pixel format requested is unsupported by DirectDraw.\n"},
    {CODE(DDERR_VERTICALBLANKINPROGRESS), "DirectX: Vertical blank is in progress.\n"},
    {CODE(DDERR_WASSTILLDRAWING), "DirectX: Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is incomplete.\n"},
    {CODE(DDERR_INVALIDDIRECTDRAWGUID), "DirectX: The GUID passed to DirectDrawCreate is not a valid DirectDraw driver identifier.\n"},
    {CODE(DDERR_DIRECTDRAWALREADYCREATED), "DirectX: A DirectDraw object representing this driver has already been created for this process.\n"},
    {CODE(DDERR_NODIRECTDRAWHW), "DirectX: A hardware-only DirectDraw object creation was attempted but the driver did not support any hardware.\n"},
    {CODE(DDERR_PRIMARYSURFACEALREADYEXISTS), "DirectX: This process already has created a primary surface.\n"},
    {CODE(DDERR_NOEMULATION), "DirectX: Software emulation not available.\n"},
    {CODE(DDERR_REGIONTOOSMALL), "DirectX: Region passed to Clipper::GetClipList is too small.\n"},
    {CODE(DDERR_CLIPPERISUSINGHWND), "DirectX: An attempt was made to set a cliplist for a clipper object that is already monitoring an hwnd.\n"},
    {CODE(DDERR_NOCLIPPERATTACHED), "DirectX: No clipper object attached to surface object.\n"},
    {CODE(DDERR_NOHWND), "DirectX: Clipper notification requires an HWND or no HWND has previously been set as the CooperativeLevel HWND.\n"},
    {CODE(DDERR_HWNDSUBCLASSED), "DirectX: HWND used by DirectDraw CooperativeLevel has been subclassed, this prevents DirectDraw from restoring state.\n"},
    {CODE(DDERR_HWNDALREADYSET), "DirectX: The CooperativeLevel HWND has already been set. It can not be reset while the process has surfaces or palettes created.\n"},
    {CODE(DDERR_NOPALETTEATTACHED), "DirectX: No palette object attached to this surface.\n"},
    {CODE(DDERR_NOPALETTEHW), "DirectX: No hardware support for 16 or 256 color palettes.\n"},
    {CODE(DDERR_BLTFASTCANTCLIP), "DirectX: Return if a clipper object is attached to the source surface passed into a BltFast call.\n"},
    {CODE(DDERR_NOBLTHW), "DirectX: No blitter hardware present.\n"},
    {CODE(DDERR_NODDROPSHW), "DirectX: No DirectDraw ROP hardware.\n"},
    {CODE(DDERR_OVERLAYNOTVISIBLE), "DirectX: Returned when GetOverlayPosition is called on a hidden overlay.\n"},
    {CODE(DDERR_NOOVERLAYDEST), "DirectX: Returned when GetOverlayPosition is called on an overlay that UpdateOverlay has never been called on to establish a destination.\n"},
    {CODE(DDERR_INVALIDPOSITION), "DirectX: Returned when the position of the overlay on the destination is no longer legal for that destination.\n"},
    {CODE(DDERR_NOTAOVERLAYSURFACE), "DirctX: Returned when an overlay member is called for a non-overlay surface.\n"},
    {CODE(DDERR_EXCLUSIVEMODEALREADYSET), "DirectX: An attempt was made to set the cooperative level when it was already set to exclusive.\n"},
    {CODE(DDERR_NOTFLIPPABLE), "DirectX: An attempt has been made to flip a surface that is not flippable.\n"},
    {CODE(DDERR_CANTDUPLICATE), "DirectX: Can't duplicate primary & 3D surfaces, or surfaces that are implicitly created.\n"},
    {CODE(DDERR_NOTLOCKED), "DirectX: Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted.\n"},
    {CODE(DDERR_CANTCREATEDC), "DirectX: Windows can not create any more DCs\n"},
    {CODE(DDERR_NODC), "DirectX: No DC was ever created for this surface.\n"},
    {CODE(DDERR_WRONGMODE), "DirectX: This surface can not be restored because it was created in a different mode.\n"},
    {CODE(DDERR_IMPLICITLYCREATED), "DirectX: This surface can not be restored because it is an implicitly created surface.\n"},
    {CODE(DDERR_NOTPALETTIZED), "DirectX: The surface being used is not a palette-based surface.\n"},
};
#undef CODE

// Compares each row with the one before it, which is enough to prove the order of the whole table.
// Being constexpr, it can run inside the static_assert below and costs nothing at run time.
constexpr bool SortedByCode()
{
    // Starts at 1 because row 0 has no predecessor; starting at 0 would make i - 1 wrap around and
    // index far outside the array. The test is >= and not >, so two rows with the same code fail
    // as well: a lookup could only ever return the first of them.
    for (size_t i = 1; i < sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0]; ++i)
        if (RESULT_TEXTS[i - 1].code >= RESULT_TEXTS[i].code) return false;
    // Reached when every neighbouring pair rises strictly; a table of a single row would also end
    // here, having no pair to compare.
    return true;
}
// A row in the wrong place stops the build here. Without this check the lookup could step past a
// misplaced row and report a listed code as unknown, with no other sign of the mistake.
static_assert(SortedByCode(), "the texts are looked up by halving: keep them sorted by code");

} // namespace

// Finds the text for a code by binary search: the loop narrows the table to the first row whose
// code is not below the wanted one, and a single comparison afterwards decides whether that row is
// a match. The result is a pointer into the constant table, or null for a code without a row, so
// callers must test it before use.
const char* DirectXText(HRESULT code)
{
    // The cast keeps the 32 bits and drops the sign, so that a failure code, negative as an
    // HRESULT, is compared in the same unsigned order the table is sorted by.
    const uint32_t wanted = static_cast<uint32_t>(code);
    // The range still to be searched is half open: low is its first row, high lies one past its
    // last, so high starts at the row count and is never read as an index.
    size_t low = 0, high = sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0];
    // On every pass the rows before low have codes below the wanted one, and the rows from high
    // onward have codes equal to it or above. The loop ends when the two meet, at the first row
    // that is not below.
    while (low < high) {
        // The division rounds down, so middle is always less than high and names a real row: low 2
        // and high 5 give 3, low 4 and high 5 give 4.
        const size_t middle = low + (high - low) / 2;
        // The middle row is ruled out here, hence the + 1; without it low 4 and high 5 would give
        // middle 4 again and loop forever. In the other case the middle row may itself be the
        // match, so high moves onto it and not below it.
        if (RESULT_TEXTS[middle].code < wanted) low = middle + 1;
        else high = middle;
    }
    // The bounds test must come first: for a code above the last row, such as 0xFFFFFFFF, low ends
    // at the row count, one past the array. The equality test then rejects codes that fall between
    // rows: 0x80004002 stops at the DDERR_GENERIC row, 0x80004005, and does not match.
    if (low < sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0] && RESULT_TEXTS[low].code == wanted)
        return RESULT_TEXTS[low].text;
    // DD_OK ends here too: it is 0, below every row, so low stays at 0 and the first row's code
    // differs.
    return nullptr;
}

// Writes the line for a code to the debug log, where it is flushed at once. A code without a row,
// success included, leaves no trace in the log, so a missing line does not prove that the call
// succeeded.
void RerEV::LogDirectXError(HRESULT code)
{
    // The null test is needed because Write hands its argument to fprintf for a %s, where a null
    // pointer is undefined behaviour.
    if (const char* text = DirectXText(code)) debugLog.Write(text, "");
}
