// LogDirectXError: a DirectDraw result code in words, for a developer reading debug.txt. The
// engine's own start-up and frame code logs its own short lines; this is for games that call
// DirectDraw themselves or want to log a code they received.
#include "rerev.h"

#include <cstddef>

namespace {

struct ResultText {
    uint32_t code;
    const char* text;
};

// Sorted by code. The whole 32-bit code is matched: 0x8876xxxx are DirectDraw's own codes,
// the first four the general results DirectDraw also returns. The spellings (the "DirctX"
// row, "accleration", "ony color key") are the texts developers search logs for: keep them.
const ResultText RESULT_TEXTS[] = {
    {0x80004001U, "DirectX: Action not supported.\n"}, // DDERR_UNSUPPORTED
    {0x80004005U, "DirectX: Generic failure.\n"}, // DDERR_GENERIC
    {0x8007000EU, "DirectX: DirectDraw does not have enough memory to perform the operation.\n"}, // DDERR_OUTOFMEMORY
    {0x80070057U, "DirectX: One or more of the parameters passed to the function are incorrect.\n"}, // DDERR_INVALIDPARAMS
    {0x88760005U, "DirectX: This object is already initialized.\n"}, // DDERR_ALREADYINITIALIZED
    {0x8876000AU, "DirectX: This surface can not be attached to the requested surface.\n"}, // DDERR_CANNOTATTACHSURFACE
    {0x88760014U, "DirectX: This surface can not be detached from the requested surface.\n"}, // DDERR_CANNOTDETACHSURFACE
    {0x88760028U, "DirectX: Support is currently not available.\n"}, // DDERR_CURRENTLYNOTAVAIL
    {0x88760037U, "DirectX: An exception was encountered while performing the requested operation.\n"}, // DDERR_EXCEPTION
    {0x8876005AU, "DirectX: Height of rectangle provided is not a multiple of reqd alignment.\n"}, // DDERR_HEIGHTALIGN
    {0x8876005FU, "DirectX: Unable to match primary surface creation request with existing primary surface.\n"}, // DDERR_INCOMPATIBLEPRIMARY
    {0x88760064U, "DirectX: One or more of the caps bits passed to the callback are incorrect.\n"}, // DDERR_INVALIDCAPS
    {0x8876006EU, "DirectX: DirectDraw does not support the provided cliplist.\n"}, // DDERR_INVALIDCLIPLIST
    {0x88760078U, "DirectX: DirectDraw does not support the requested mode.\n"}, // DDERR_INVALIDMODE
    {0x88760082U, "DirectX: DirectDraw received a pointer that was an invalid DIRECTDRAW object.\n"}, // DDERR_INVALIDOBJECT
    {0x88760091U, "DirectX: The pixel format was invalid as specified.\n"}, // DDERR_INVALIDPIXELFORMAT
    {0x88760096U, "DirectX: Rectangle provided was invalid.\n"}, // DDERR_INVALIDRECT
    {0x887600A0U, "DirectX: Operation could not be carried out because one or more surfaces are locked.\n"}, // DDERR_LOCKEDSURFACES
    {0x887600AAU, "DirectX: There is no 3D present.\n"}, // DDERR_NO3D
    {0x887600B4U, "DirectX: Operation could not be carried out because there is no alpha accleration hardware present or available.\n"}, // DDERR_NOALPHAHW
    {0x887600CDU, "DirectX: No cliplist available.\n"}, // DDERR_NOCLIPLIST
    {0x887600D2U, "DirectX: Operation could not be carried out because there is no color conversion hardware present or available.\n"}, // DDERR_NOCOLORCONVHW
    {0x887600D4U, "DirectX: Create function called without DirectDraw object method SetCooperativeLevel being called.\n"}, // DDERR_NOCOOPERATIVELEVELSET
    {0x887600D7U, "DirectX: Surface doesn't currently have a color key\n"}, // DDERR_NOCOLORKEY
    {0x887600DCU, "DirectX: Operation could not be carried out because there is no hardware support of the destination color key.\n"}, // DDERR_NOCOLORKEYHW
    {0x887600E1U, "DirectX: Operation requires the application to have exclusive mode but the application does not have exclusive mode.\n"}, // DDERR_NOEXCLUSIVEMODE
    {0x887600E6U, "DirectX: Flipping visible surfaces is not supported.\n"}, // DDERR_NOFLIPHW
    {0x887600F0U, "DirectX: There is no GDI present.\n"}, // DDERR_NOGDI
    {0x887600FAU, "DirectX: Operation could not be carried out because there is no hardware present or available.\n"}, // DDERR_NOMIRRORHW
    {0x887600FFU, "DirectX: Requested item was not found.\n"}, // DDERR_NOTFOUND
    {0x88760104U, "DirectX: Operation could not be carried out because there is no overlay hardware present or available.\n"}, // DDERR_NOOVERLAYHW
    {0x88760118U, "DirectX: Operation could not be carried out because there is no appropriate raster op hardware present or available.\n"}, // DDERR_NORASTEROPHW
    {0x88760122U, "DirectX: Operation could not be carried out because there is no rotation hardware present or available.\n"}, // DDERR_NOROTATIONHW
    {0x88760136U, "DirectX: Operation could not be carried out because there is no hardware support for stretching.\n"}, // DDERR_NOSTRETCHHW
    {0x8876013CU, "DirectX: DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit color palette.\n"}, // DDERR_NOT4BITCOLOR
    {0x8876013DU, "DirectX: DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 bit color index palette.\n"}, // DDERR_NOT4BITCOLORINDEX
    {0x88760140U, "DirectX: DirectDrawSurface is not in 8 bit color mode and the requested operation requires 8 bit color.\n"}, // DDERR_NOT8BITCOLOR
    {0x8876014AU, "DirectX: Operation could not be carried out because there is no texture mapping hardware present or available.\n"}, // DDERR_NOTEXTUREHW
    {0x8876014FU, "DirectX: Operation could not be carried out because there is no hardware support for vertical blank synchronized operations.\n"}, // DDERR_NOVSYNCHW
    {0x88760154U, "DirectX: Operation could not be carried out because there is no hardware support for zbuffer blitting.\n"}, // DDERR_NOZBUFFERHW
    {0x8876015EU, "DirectX: Overlay surfaces could not be z layered based on their BltOrder because the hardware does not support z layering of overlays.\n"}, // DDERR_NOZOVERLAYHW
    {0x88760168U, "DirectX: The hardware needed for the requested operation has already been allocated.\n"}, // DDERR_OUTOFCAPS
    {0x8876017CU, "DirectX: DirectDraw does not have enough memory to perform the operation.\n"}, // DDERR_OUTOFVIDEOMEMORY
    {0x8876017EU, "DirectX: The hardware does not support clipped overlays.\n"}, // DDERR_OVERLAYCANTCLIP
    {0x88760180U, "DirectX: Can only have ony color key active at one time for overlays.\n"}, // DDERR_OVERLAYCOLORKEYONLYONEACTIVE
    {0x88760183U, "DirectX: Access to this palette is being refused because the palette is already locked by another thread.\n"}, // DDERR_PALETTEBUSY
    {0x88760190U, "DirectX: No src color key specified for this operation.\n"}, // DDERR_COLORKEYNOTSET
    {0x8876019AU, "DirectX: This surface is already attached to the surface it is being attached to.\n"}, // DDERR_SURFACEALREADYATTACHED
    {0x887601A4U, "DirectX: This surface is already a dependency of the surface it is being made a dependency of.\n"}, // DDERR_SURFACEALREADYDEPENDENT
    {0x887601AEU, "DirectX: Access to this surface is being refused because the surface is already locked by another thread.\n"}, // DDERR_SURFACEBUSY
    {0x887601B8U, "DirectX: Access to surface refused because the surface is obscured.\n"}, // DDERR_SURFACEISOBSCURED
    {0x887601C2U, "DirectX: Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it.\n"}, // DDERR_SURFACELOST
    {0x887601CCU, "DirectX: The requested surface is not attached.\n"}, // DDERR_SURFACENOTATTACHED
    {0x887601D6U, "DirectX: Height requested by DirectDraw is too large.\n"}, // DDERR_TOOBIGHEIGHT
    {0x887601E0U, "DirectX: Size requested by DirectDraw is too large --\tthe individual height and width are OK.\n"}, // DDERR_TOOBIGSIZE
    {0x887601EAU, "DirectX: Width requested by DirectDraw is too large.\n"}, // DDERR_TOOBIGWIDTH
    {0x887601FEU, "DirectX: FOURCC format requested is unsupported by DirectDraw.\n"}, // DDERR_UNSUPPORTEDFORMAT
    {0x88760208U, "DirectX: Bitmask in the pixel format requested is unsupported by DirectDraw.\n"}, // DDERR_UNSUPPORTEDMASK
    {0x88760219U, "DirectX: Vertical blank is in progress.\n"}, // DDERR_VERTICALBLANKINPROGRESS
    {0x8876021CU, "DirectX: Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is incomplete.\n"}, // DDERR_WASSTILLDRAWING
    {0x88760231U, "DirectX: The GUID passed to DirectDrawCreate is not a valid DirectDraw driver identifier.\n"}, // DDERR_INVALIDDIRECTDRAWGUID
    {0x88760232U, "DirectX: A DirectDraw object representing this driver has already been created for this process.\n"}, // DDERR_DIRECTDRAWALREADYCREATED
    {0x88760233U, "DirectX: A hardware-only DirectDraw object creation was attempted but the driver did not support any hardware.\n"}, // DDERR_NODIRECTDRAWHW
    {0x88760234U, "DirectX: This process already has created a primary surface.\n"}, // DDERR_PRIMARYSURFACEALREADYEXISTS
    {0x88760235U, "DirectX: Software emulation not available.\n"}, // DDERR_NOEMULATION
    {0x88760236U, "DirectX: Region passed to Clipper::GetClipList is too small.\n"}, // DDERR_REGIONTOOSMALL
    {0x88760237U, "DirectX: An attempt was made to set a cliplist for a clipper object that is already monitoring an hwnd.\n"}, // DDERR_CLIPPERISUSINGHWND
    {0x88760238U, "DirectX: No clipper object attached to surface object.\n"}, // DDERR_NOCLIPPERATTACHED
    {0x88760239U, "DirectX: Clipper notification requires an HWND or no HWND has previously been set as the CooperativeLevel HWND.\n"}, // DDERR_NOHWND
    {0x8876023AU, "DirectX: HWND used by DirectDraw CooperativeLevel has been subclassed, this prevents DirectDraw from restoring state.\n"}, // DDERR_HWNDSUBCLASSED
    {0x8876023BU, "DirectX: The CooperativeLevel HWND has already been set. It can not be reset while the process has surfaces or palettes created.\n"}, // DDERR_HWNDALREADYSET
    {0x8876023CU, "DirectX: No palette object attached to this surface.\n"}, // DDERR_NOPALETTEATTACHED
    {0x8876023DU, "DirectX: No hardware support for 16 or 256 color palettes.\n"}, // DDERR_NOPALETTEHW
    {0x8876023EU, "DirectX: Return if a clipper object is attached to the source surface passed into a BltFast call.\n"}, // DDERR_BLTFASTCANTCLIP
    {0x8876023FU, "DirectX: No blitter hardware present.\n"}, // DDERR_NOBLTHW
    {0x88760240U, "DirectX: No DirectDraw ROP hardware.\n"}, // DDERR_NODDROPSHW
    {0x88760241U, "DirectX: Returned when GetOverlayPosition is called on a hidden overlay.\n"}, // DDERR_OVERLAYNOTVISIBLE
    {0x88760242U, "DirectX: Returned when GetOverlayPosition is called on an overlay that UpdateOverlay has never been called on to establish a destination.\n"}, // DDERR_NOOVERLAYDEST
    {0x88760243U, "DirectX: Returned when the position of the overlay on the destination is no longer legal for that destination.\n"}, // DDERR_INVALIDPOSITION
    {0x88760244U, "DirctX: Returned when an overlay member is called for a non-overlay surface.\n"}, // DDERR_NOTAOVERLAYSURFACE
    {0x88760245U, "DirectX: An attempt was made to set the cooperative level when it was already set to exclusive.\n"}, // DDERR_EXCLUSIVEMODEALREADYSET
    {0x88760246U, "DirectX: An attempt has been made to flip a surface that is not flippable.\n"}, // DDERR_NOTFLIPPABLE
    {0x88760247U, "DirectX: Can't duplicate primary & 3D surfaces, or surfaces that are implicitly created.\n"}, // DDERR_CANTDUPLICATE
    {0x88760248U, "DirectX: Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted.\n"}, // DDERR_NOTLOCKED
    {0x88760249U, "DirectX: Windows can not create any more DCs\n"}, // DDERR_CANTCREATEDC
    {0x8876024AU, "DirectX: No DC was ever created for this surface.\n"}, // DDERR_NODC
    {0x8876024BU, "DirectX: This surface can not be restored because it was created in a different mode.\n"}, // DDERR_WRONGMODE
    {0x8876024CU, "DirectX: This surface can not be restored because it is an implicitly created surface.\n"}, // DDERR_IMPLICITLYCREATED
    {0x8876024DU, "DirectX: The surface being used is not a palette-based surface.\n"}, // DDERR_NOTPALETTIZED
};

} // namespace

const char* DirectXText(HRESULT code)
{
    const uint32_t wanted = static_cast<uint32_t>(code);
    size_t low = 0, high = sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0];
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (RESULT_TEXTS[middle].code < wanted) low = middle + 1;
        else high = middle;
    }
    if (low < sizeof RESULT_TEXTS / sizeof RESULT_TEXTS[0] && RESULT_TEXTS[low].code == wanted)
        return RESULT_TEXTS[low].text;
    return nullptr;
}

void RerEV::LogDirectXError(HRESULT code)
{
    if (const char* text = DirectXText(code)) debugLog.Write(text, "");
}
