// Text measurement in base units (micrometres) and the word wraps that lay texts out in boxes and
// flow-chart shapes.
//
// Fonts are measured with FreeType from the face file fontconfig picks (see font_match.h), so the
// numbers do not depend on any screen. For a font height h (the cell height, ascent plus descent)
// and a face with unitsPerEm U and OS/2 usWinAscent Wa and usWinDescent Wd:
//   ascent  = Round(Wa * h / (Wa + Wd)),  descent = Round(Wd * h / (Wa + Wd)),
//   ratio   = (ascent + descent) / (Round(Wa * h / U) + Round(Wd * h / U)),
// the ratio giving the character (em) height that painters use as h * ratio. A width is the sum of
// the unscaled advances of the characters, scaled once and rounded once (no kerning, ligatures or
// shaping), so that painters reproduce it exactly with the same face file.
//
// Measuring state (the last font set and its cached metrics) belongs to the calling thread: every
// thread starts in the state Reset leaves, and the sequence "FontSettings, then measure" is safe
// on print and export threads without a lock. FreeType objects are never shared between threads.
// All rounding is half to even.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/enums.h"
#include "foundation/svg_text.h"
#include "foundation/txt_inf.h"

namespace pnd {

class TPNDCalc {
 public:
  TPNDCalc() = delete;

  // Metrics of a font in base units; the font stays selected for the measuring calls below.
  // A font height of zero or less measures as an empty font (metrics and widths 0). oUnd is always
  // 0 (fonts are never made underlined); oLh is the font height.
  static void FontSettings(std::string_view aFont, int32_t fHeight, bool fB, bool fI,
                           int32_t& oAsc, int32_t& oDes, int32_t& oUnd, int32_t& oLh,
                           double& oRatio);
  // The same, and oWid = the width of aTxt in the font.
  static void FontSettings(std::string_view aTxt, std::string_view aFont, int32_t fHeight,
                           bool fB, bool fI, int32_t& oAsc, int32_t& oDes, int32_t& oWid,
                           double& oRatio);

  // Width of txt (UTF-8) in the font last set by FontSettings on this thread; 0 before any.
  static int32_t CalcTxtSize(std::string_view txt);

  // Word wrap in a box of mWidth by mHeight (0: no height limit) with paddings aPadH, aPadV, in
  // the font last set by FontSettings. Lines break at blanks and hard breaks, and inside a word
  // only where line_breaks.h allows it (ideographs, kana, Hangul, Thai and its kin); a line is
  // measured as one text. Fills fTxt (positions in UTF-16 code units, from 1) and
  // returns the box height, or the needed height when mHeight is 0; 0 for an empty text or when a
  // piece does not fit an empty line (the lines laid out before it stay in fTxt).
  static int32_t CalcTxtPts(std::string_view txt, TxtLines& fTxt, int32_t mWidth,
                            int32_t mHeight, int32_t aPadH, int32_t aPadV, TQZLHorzAlign hAlign,
                            TQZLVertAlign vAlign, float Inter);

  // Word wrap inside the outline of a flow-chart shape (every line centred, the usable width
  // following the shape). aPadH is not used. Returns the effective height of the shape, or the
  // needed height when it is 0.
  static int32_t CalcFlowTxtPoints(std::string_view txt, TxtLines& fTxt, int32_t mWidth,
                                   int32_t mHeight, int32_t aPadH, int32_t aPadV,
                                   TQZLFlowType aFlowType, float aInter);

  // A coarser variant that measures in whole pixels of a character height fHeight div 10 and
  // gives metrics and widths times 10. It keeps its own font and never touches the cache above.
  static void BitmapFontSettings(std::string_view aFont, int32_t fHeight, bool fB, bool fI,
                                 int32_t& oAsc, int32_t& oDes, int32_t& oUnd);
  static int32_t CalcBitmapTxtPts(std::string_view txt, TxtLines& fTxt, int32_t mWidth,
                                  int32_t mHeight, int32_t PadH, int32_t PadV,
                                  TQZLHorzAlign hAlign, TQZLVertAlign vAlign);

  // Clears this thread's cache key (empty face name, height 0, neither bold nor italic) and the
  // cached ascent, descent and underline. The selected font and the cached ratio stay.
  static void Reset();

  // Path of the face file of the font selected on this thread (empty before any FontSettings or
  // when no font file exists), so that callers can tell which face was measured.
  static std::string CurrentFaceFile();
  // The same face as the SVG writers need it (family, generic family, ascent and descent per em);
  // the default value when no face is selected.
  static TSVGFace CurrentSVGFace();
};

}  // namespace pnd
