/*
 * Feeds DirectX result codes to LogDirectXError and compares the complete debug log with the text
 * expected for them. The table of codes and texts drives the main test, one test covers two codes
 * with the same text, and another sends near misses that must leave the log empty. The fixture
 * points the global debugLog at a file in a scratch folder before each test and closes it
 * afterwards. Because the whole log is compared, an extra, missing or reordered line fails the
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include <engine/rerev.h>
#include <platform/testing/testing.h>

#include "support/scratch_folder.h"

namespace {

// The code is kept unsigned so that values with the top bit set can be written as plain
// hexadecimal; it is cast to the signed HRESULT at the call.
struct ResultText {
    uint32_t code;
    const char* text; // as logged, without the line break that follows it
};

// The rows run in ascending order of code, which makes a duplicate easy to spot, though the tests
// do not depend on the order. Texts are compared byte for byte, so spelling, double spaces and the
// tab in one of them count as part of the expected output. A change here needs the same change in
// the text that LogDirectXError writes, and a new row also changes the count asserted below.
const ResultText EXPECTED[] = {
    {0x80004001U, "DirectX: Action not supported."},
    {0x80004005U, "DirectX: Generic failure."},
    {0x8007000EU, "DirectX: DirectDraw does not have enough memory to perform the operation."},
    {0x80070057U, "DirectX: One or more of the parameters passed to the function are incorrect."},
    {0x88760005U, "DirectX: This object is already initialized."},
    {0x8876000AU, "DirectX: This surface can not be attached to the requested surface."},
    {0x88760014U, "DirectX: This surface can not be detached from the requested surface."},
    {0x88760028U, "DirectX: Support is currently not available."},
    {0x88760037U, "DirectX: An exception was encountered while performing the requested operation."},
    {0x8876005AU, "DirectX: Height of rectangle provided is not a multiple of reqd alignment."},
    {0x8876005FU, "DirectX: Unable to match primary surface creation request with existing primary surface."},
    {0x88760064U, "DirectX: One or more of the caps bits passed to the callback are incorrect."},
    {0x8876006EU, "DirectX: DirectDraw does not support the provided cliplist."},
    {0x88760078U, "DirectX: DirectDraw does not support the requested mode."},
    {0x88760082U, "DirectX: DirectDraw received a pointer that was an invalid DIRECTDRAW object."},
    {0x88760091U, "DirectX: The pixel format was invalid as specified."},
    {0x88760096U, "DirectX: Rectangle provided was invalid."},
    {0x887600A0U, "DirectX: Operation could not be carried out because one or more surfaces are locked."},
    {0x887600AAU, "DirectX: There is no 3D present."},
    {0x887600B4U, "DirectX: Operation could not be carried out because there is no alpha accleration hardware present or available."},
    {0x887600CDU, "DirectX: No cliplist available."},
    {0x887600D2U, "DirectX: Operation could not be carried out because there is no color conversion hardware present or available."},
    {0x887600D4U, "DirectX: Create function called without DirectDraw object method SetCooperativeLevel being called."},
    {0x887600D7U, "DirectX: Surface doesn't currently have a color key"},
    {0x887600DCU, "DirectX: Operation could not be carried out because there is no hardware support of the destination color key."},
    {0x887600E1U, "DirectX: Operation requires the application to have exclusive mode but the application does not have exclusive mode."},
    {0x887600E6U, "DirectX: Flipping visible surfaces is not supported."},
    {0x887600F0U, "DirectX: There is no GDI present."},
    {0x887600FAU, "DirectX: Operation could not be carried out because there is no hardware present or available."},
    {0x887600FFU, "DirectX: Requested item was not found."},
    {0x88760104U, "DirectX: Operation could not be carried out because there is no overlay hardware present or available."},
    {0x88760118U, "DirectX: Operation could not be carried out because there is no appropriate raster op hardware present or available."},
    {0x88760122U, "DirectX: Operation could not be carried out because there is no rotation hardware present or available."},
    {0x88760136U, "DirectX: Operation could not be carried out because there is no hardware support for stretching."},
    {0x8876013CU, "DirectX: DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit color palette."},
    {0x8876013DU, "DirectX: DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 bit color index palette."},
    {0x88760140U, "DirectX: DirectDrawSurface is not in 8 bit color mode and the requested operation requires 8 bit color."},
    {0x8876014AU, "DirectX: Operation could not be carried out because there is no texture mapping hardware present or available."},
    {0x8876014FU, "DirectX: Operation could not be carried out because there is no hardware support for vertical blank synchronized operations."},
    {0x88760154U, "DirectX: Operation could not be carried out because there is no hardware support for zbuffer blitting."},
    {0x8876015EU, "DirectX: Overlay surfaces could not be z layered based on their BltOrder because the hardware does not support z layering of overlays."},
    {0x88760168U, "DirectX: The hardware needed for the requested operation has already been allocated."},
    {0x8876017CU, "DirectX: DirectDraw does not have enough memory to perform the operation."},
    {0x8876017EU, "DirectX: The hardware does not support clipped overlays."},
    {0x88760180U, "DirectX: Can only have ony color key active at one time for overlays."},
    {0x88760183U, "DirectX: Access to this palette is being refused because the palette is already locked by another thread."},
    {0x88760190U, "DirectX: No src color key specified for this operation."},
    {0x8876019AU, "DirectX: This surface is already attached to the surface it is being attached to."},
    {0x887601A4U, "DirectX: This surface is already a dependency of the surface it is being made a dependency of."},
    {0x887601AEU, "DirectX: Access to this surface is being refused because the surface is already locked by another thread."},
    {0x887601B8U, "DirectX: Access to surface refused because the surface is obscured."},
    {0x887601C2U, "DirectX: Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it."},
    {0x887601CCU, "DirectX: The requested surface is not attached."},
    {0x887601D6U, "DirectX: Height requested by DirectDraw is too large."},
    {0x887601E0U, "DirectX: Size requested by DirectDraw is too large --\tthe individual height and width are OK."},
    {0x887601EAU, "DirectX: Width requested by DirectDraw is too large."},
    {0x887601FEU, "DirectX: FOURCC format requested is unsupported by DirectDraw."},
    {0x88760208U, "DirectX: Bitmask in the pixel format requested is unsupported by DirectDraw."},
    {0x88760219U, "DirectX: Vertical blank is in progress."},
    {0x8876021CU, "DirectX: Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is incomplete."},
    {0x88760231U, "DirectX: The GUID passed to DirectDrawCreate is not a valid DirectDraw driver identifier."},
    {0x88760232U, "DirectX: A DirectDraw object representing this driver has already been created for this process."},
    {0x88760233U, "DirectX: A hardware-only DirectDraw object creation was attempted but the driver did not support any hardware."},
    {0x88760234U, "DirectX: This process already has created a primary surface."},
    {0x88760235U, "DirectX: Software emulation not available."},
    {0x88760236U, "DirectX: Region passed to Clipper::GetClipList is too small."},
    {0x88760237U, "DirectX: An attempt was made to set a cliplist for a clipper object that is already monitoring an hwnd."},
    {0x88760238U, "DirectX: No clipper object attached to surface object."},
    {0x88760239U, "DirectX: Clipper notification requires an HWND or no HWND has previously been set as the CooperativeLevel HWND."},
    {0x8876023AU, "DirectX: HWND used by DirectDraw CooperativeLevel has been subclassed, this prevents DirectDraw from restoring state."},
    {0x8876023BU, "DirectX: The CooperativeLevel HWND has already been set. It can not be reset while the process has surfaces or palettes created."},
    {0x8876023CU, "DirectX: No palette object attached to this surface."},
    {0x8876023DU, "DirectX: No hardware support for 16 or 256 color palettes."},
    {0x8876023EU, "DirectX: Return if a clipper object is attached to the source surface passed into a BltFast call."},
    {0x8876023FU, "DirectX: No blitter hardware present."},
    {0x88760240U, "DirectX: No DirectDraw ROP hardware."},
    {0x88760241U, "DirectX: Returned when GetOverlayPosition is called on a hidden overlay."},
    {0x88760242U, "DirectX: Returned when GetOverlayPosition is called on an overlay that UpdateOverlay has never been called on to establish a destination."},
    {0x88760243U, "DirectX: Returned when the position of the overlay on the destination is no longer legal for that destination."},
    {0x88760244U, "DirctX: Returned when an overlay member is called for a non-overlay surface."},
    {0x88760245U, "DirectX: An attempt was made to set the cooperative level when it was already set to exclusive."},
    {0x88760246U, "DirectX: An attempt has been made to flip a surface that is not flippable."},
    {0x88760247U, "DirectX: Can't duplicate primary & 3D surfaces, or surfaces that are implicitly created."},
    {0x88760248U, "DirectX: Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted."},
    {0x88760249U, "DirectX: Windows can not create any more DCs"},
    {0x8876024AU, "DirectX: No DC was ever created for this surface."},
    {0x8876024BU, "DirectX: This surface can not be restored because it was created in a different mode."},
    {0x8876024CU, "DirectX: This surface can not be restored because it is an implicitly created surface."},
    {0x8876024DU, "DirectX: The surface being used is not a palette-based surface."},
};

// Both the desktop and debugLog are shared by the whole test process, so each test sets them up
// afresh instead of relying on what an earlier one left.
class DirectXTexts : public ::testing::Test {
protected:
    // OpenLog gets a full path here, so the file lands in the scratch folder whatever the current
    // directory is. The log must be empty after opening, as the test with unknown codes expects no
    // text at all.
    void SetUp() override
    {
        zelvo::testing::ResetDesktop();
        debugLog.OpenLog((folder_.path() + "/debug.txt").c_str());
    }
    // Runs before folder_ is destroyed, so the file is closed by the time its folder goes.
    void TearDown() override { debugLog.CloseLog(); }
    // Reads the file while debugLog still has it open, which works because each entry is flushed
    // as it is written.
    std::string Log() const { return folder_.Read("debug.txt"); }

    ScratchFolder folder_;
};

// All codes go into one log in table order, so a text written for the wrong code shows up as a
// difference at its place.
TEST_F(DirectXTexts, EveryCodeWritesItsExactTextAndNothingElseChanges)
{
    // Guards against a row being dropped by accident: without it, a shorter table would still
    // agree with itself and pass.
    ASSERT_EQ(sizeof EXPECTED / sizeof EXPECTED[0], 89u);
    // Kept to show below that logging a result is only a report: it neither changes the engine's
    // status nor opens a message box.
    const int32_t status = Zelvo.status;
    std::string expected;
    for (const ResultText& entry : EXPECTED) {
        Zelvo.LogDirectXError(static_cast<HRESULT>(entry.code));
        // The log puts two spaces after each entry, so the first row becomes its text, a line
        // break and two spaces, and the next text continues behind those spaces.
        expected += std::string(entry.text) + "\n  ";
    }
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Zelvo.status, status);
    EXPECT_TRUE(zelvo::testing::MessageBoxes().empty());
}

// The first code is the general Windows out-of-memory result, the second DirectDraw's own for
// video memory. They are different numbers, so the same text has to be found for both.
TEST_F(DirectXTexts, OutOfMemoryAndOutOfVideoMemoryShareOneText)
{
    Zelvo.LogDirectXError(static_cast<HRESULT>(0x8007000EU));
    Zelvo.LogDirectXError(static_cast<HRESULT>(0x8876017CU));
    const std::string line = "DirectX: DirectDraw does not have enough memory to perform the operation.\n  ";
    // The line must appear twice: a repeated text is not suppressed.
    EXPECT_EQ(Log(), line + line);
}

// The whole code is compared: no facility mask, no range, no neighbour.
TEST_F(DirectXTexts, CodesOutsideTheTableWriteNothing)
{
    // Most of these values are close to a known one. 0x887600B5 and 0x8876017D are one above a
    // listed code, 0x0876017C and 0x0007000E lack only the top bit, which marks failure in an
    // HRESULT, and 0x0000017C is the low part alone. 0x8876024E lies just past the last row and
    // 0x80004000 just before the first. Zero is success and is not logged either.
    for (uint32_t code : {0x00000000U, 0x887600B5U, 0x0876017CU, 0x8876017DU, 0x887601C3U, 0x88760000U,
                          0x0000017CU, 0x8007000FU, 0x0007000EU, 0xFFFFFFFFU, 0x8876024EU, 0x80004000U})
        Zelvo.LogDirectXError(static_cast<HRESULT>(code));
    EXPECT_EQ(Log(), "");
}

} // namespace
