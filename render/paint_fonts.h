// Fonts of the text painters. A text is painted as the shaping layer lays it out for the face that
// the text measurement picked for its family, weight and slant: run by run, each run's glyphs from
// its own face file at the shaped positions, so that its painted width is its measured width.
// Glyphs of a fractional size are drawn at the face's units-per-em size under a painter scale (font
// sizes are rounded to whole pixels), those of a whole-pixel size (printed text) at that pixel
// size; they stay text in PDF output. Colour glyphs (emoji) are drawn as their pictures. Safe on
// any thread: each thread keeps its own fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/colors.h"

class QPainter;

namespace pnd {

struct TPaintFace;
struct TShapeFace;
// The direction of the paragraph a painted line belongs to (text_shape.h); the default is automatic.
enum class TParaDirection : uint8_t;

// The face for a family, bold and italic; a family without a face file gives a face that paints
// nothing (Valid false).
const TPaintFace& PaintFace(std::string_view aFamily, bool aBold, bool aItalic);
bool FaceValid(const TPaintFace& aFace);
// The face file (as the measurement reports it).
const std::string& FaceFile(const TPaintFace& aFace);
// The shaping layer's face (null for an invalid face).
const TShapeFace* FaceShape(const TPaintFace& aFace);
// usWinAscent over unitsPerEm: a printed text placed by its top has its baseline this many character
// heights lower.
double FaceAscent(const TPaintFace& aFace);

// Width in device pixels of aText at a character height of aEmPixels: the sum of its shaped
// advances, as the text measurement adds them up.
// aDirection: as for PaintText.
double PaintTextWidth(const TPaintFace& aFace, std::string_view aText, double aEmPixels,
                      TParaDirection aDirection = TParaDirection{});

// Advance in device pixels of one character shaped on its own.
double PaintCharAdvance(const TPaintFace& aFace, char32_t aChar, double aEmPixels);

// Paints aText with its baseline start at (0, 0) of the painter's current coordinates: filled in
// aColor, with an outline stroke aOutline pixels wide when above 0 (stroke and fill), underlined
// and struck out when asked, its runs ordered at aDirection, the direction of the paragraph it is a
// line of (see ShapeText). Glyphs far outside the device are left out. A short text painted into a
// 32-bit image is kept per thread as the pixels it painted, which later passes at the same size,
// colour and sub-pixel place blend again (the same pixels within 8-bit rounding).
void PaintText(QPainter& aPainter, const TPaintFace& aFace, std::string_view aText, double aEmPixels,
               TAlphaColor aColor, double aOutline, bool aUnderline, bool aStrikeout = false,
               TParaDirection aDirection = TParaDirection{});

}  // namespace pnd
