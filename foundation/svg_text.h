// The placement and font naming of SVG text elements, shared by every writer of text.
//
// Few viewers honour alignment-baseline or dominant-baseline on <text>, so no writer uses them:
// a writer that places a text by one of its edges moves y itself, by the face metrics the text
// measurement used (usWinAscent and usWinDescent over unitsPerEm) times the font size written.
// The shift is along the text's own vertical: a turned text writes the moved y inside its rotate
// transform, which keeps the rotation's centre.
//
// The font-family value names the document's font first, then the family of the face file that
// measured the text when that is another family (the one the widths were computed from), then the
// families of the fallback faces the measurement took for the text's other characters, then the
// generic family of that face, so that a viewer picks the faces that were measured, or without
// them at least the right kind: font-family="Verdana, 'DejaVu Sans', 'Noto Sans Arabic', sans-serif".
//
// The measurement and the painters do not kern, but viewers do by default, so a text with kerning
// pairs ("AVAWAY") would come out narrower than its box and its centring. Every text element
// therefore asks for no kerning in both CSS forms viewers honour (SVGNoKerning), and its content
// is written by SVGTextRun: where the measured face kerns two neighbouring characters, the text
// is broken into <tspan x="..."> pieces whose x comes from the measured advances, which holds
// even in a viewer that kerns whatever the style says (a new text chunk is never kerned against
// the one before it).
//
// A text is written in logical order, and a viewer orders it by the bidirectional algorithm, so
// pieces are cut only where that order cannot change: between two grapheme clusters (as shaped)
// that both lie at the left-to-right paragraph's own level. A right-to-left text or run is never
// cut. A line of a right-to-left paragraph (one whose first strong character is right-to-left, or
// the line of a wrapped text whose paragraph is) becomes one piece that carries
// its direction (direction="rtl" unicode-bidi="embed") and its own x; since every viewer then
// reads the piece's text-anchor from the right-to-left side, the piece's anchor is the mirror of
// the writer's, so that x still names the left end, the middle or the right end as the writer
// asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bidi_paragraphs.h"
#include "foundation/enums.h"

namespace pnd {

enum class TSVGGenericFamily : uint8_t { gfSansSerif, gfSerif, gfMonospace };

// A text as the measurement lays it out: what a writer may cut it into and which faces it took.
struct TSVGLayout {
  // Where a positioned piece may start: a byte offset into the text (never 0) and the advance,
  // in ems, of everything written before it.
  struct TCut {
    size_t at = 0;
    long double start = 0;
  };
  bool rtl = false;           // the paragraph runs right to left (its first strong character does)
  long double advance = 0;    // the whole advance in ems
  std::vector<TCut> cuts;     // ascending; only where the text may be cut and a viewer would kern
  // The families of the faces other than the measured one that the text took, in the order of
  // their first characters.
  std::vector<std::string> fallbacks;
};

// The advances and kerning pairs of a measured face, read whole when the face is loaded, so that
// a writer on any thread may ask. The measurement layer provides them.
class TSVGGlyphs {
 public:
  virtual ~TSVGGlyphs() = default;
  // The advance of the character's glyph per em: what the measurement adds up for it.
  virtual long double Advance(char32_t aChar) const = 0;
  // True when a viewer that kerns would move aSecond against aFirst: the face's kerning table
  // has the pair, or the face kerns in a way that cannot be told pair by pair.
  virtual bool Kerns(char32_t aFirst, char32_t aSecond) const = 0;
  // The layout of aText, a line of a paragraph of direction aDirection (see ShapeText). By default
  // one left-to-right run of one character per cluster, from Advance and Kerns alone; the
  // measurement's own answers from the shaped text.
  virtual TSVGLayout Layout(std::string_view aText, TParaDirection aDirection = TParaDirection::pdAuto) const;
  // The paragraphs of a text that wraps and their directions. By default one left-to-right one.
  virtual TParagraphDirections Paragraphs(std::string_view aText) const;
  // The order, left to right, in which a viewer shows the pieces of one line (its formatted
  // pieces, in logical order) at a paragraph direction: indexes of aPieces. By default as given.
  virtual std::vector<size_t> VisualOrder(const std::vector<std::string_view>& aPieces, TParaDirection aDirection) const;
};

// What the writers need of the face that measured a text. A default value stands for "nothing
// measured": no fallback family, no shift and no advances.
struct TSVGFace {
  std::string family;  // the face file's family name; empty when no face was measured
  TSVGGenericFamily generic = TSVGGenericFamily::gfSansSerif;
  double ascent = 0;   // usWinAscent / unitsPerEm
  double descent = 0;  // usWinDescent / unitsPerEm
  // The face's advances, kerning pairs and layouts; null when nothing was measured.
  std::shared_ptr<const TSVGGlyphs> glyphs = nullptr;

  // The glyph tables follow from the face file the other fields describe, so they take no part.
  bool operator==(const TSVGFace& aOther) const {
    return family == aOther.family && generic == aOther.generic && ascent == aOther.ascent &&
           descent == aOther.descent;
  }
};

// The edge of the text that the writer's y names.
enum class TSVGBaseline : uint8_t {
  sbAlphabetic,      // y is the baseline itself
  sbTextBeforeEdge,  // the top of the em box: down by the ascent
  sbTextAfterEdge,   // the bottom of the em box: up by the descent
  sbCentral,         // the middle of the em box: down by (ascent - descent) / 2
  sbMiddle,          // as central
  sbHanging          // the hanging baseline: down by 0.8 x ascent
};

// How far the baseline lies below the named edge, for the font size written (positive is down).
long double SVGBaselineShift(TSVGBaseline aBaseline, float aFontSize, const TSVGFace& aFace);
// aY moved onto the baseline, computed in extended precision and rounded once to float.
float SVGBaselineY(float aY, TSVGBaseline aBaseline, float aFontSize, const TSVGFace& aFace);

// "sans-serif", "serif" or "monospace".
const char* SVGGenericName(TSVGGenericFamily aGeneric);

// The value of font-family (without the surrounding quotes), escaped for a double-quoted
// attribute: the font name as it stands, the measured face's family in single quotes when it
// differs from the name (without regard to ASCII case), then the generic family. An empty font
// name is left out.
std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace);
// The same for an element that holds aTexts (its lines or pieces): after the measured face's
// family come the families of the fallback faces those texts took (each once, in order), in
// single quotes, before the generic family.
std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace, const std::vector<std::string_view>& aTexts);
std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace, std::string_view aText);

// The attribute that asks viewers not to kern, in the two CSS forms the viewers honour between
// them: " style=\"font-kerning:none;font-feature-settings:'kern' 0\"" (a blank in front). Every
// writer ends a text element's start tag with it.
const char* SVGNoKerning();

// Which point of a text chunk its x names (the text-anchor written).
enum class TSVGAnchor : uint8_t { saStart, saMiddle, saEnd };
// The anchor of a horizontal alignment: left and justified text start at x.
TSVGAnchor SVGAnchorOf(TQZLHorzAlign aAlign);

// The escaped content of a text element (or of one format's tspan inside it) that starts, for
// saStart, at aX, or is centred on (saMiddle) or ends at (saEnd) aX, in the element's own units,
// drawn at aFontSize with the measured aFace, in logical order. Where aFace kerns two neighbouring
// clusters that the layout lets it cut between, the text is broken there into <tspan x="...">
// pieces, x coming from the measured advances as aNumber formats it; for saStart the first piece
// stays plain text, for the other anchors every piece carries its own x, since each chunk is
// anchored by itself. A right-to-left paragraph is one <tspan> with aX, its direction and the
// mirrored anchor. Otherwise, or without aFace's glyphs, the content is XMLEscape(aText). A line
// of a wrapped text passes its paragraph's direction (SVGParagraphs), which decides instead of
// the line's own first strong character.
std::string SVGTextRun(std::string_view aText, long double aX, TSVGAnchor aAnchor, float aFontSize,
                       const TSVGFace& aFace, const std::function<std::string(float)>& aNumber,
                       TParaDirection aDirection = TParaDirection::pdAuto);
// One line of a wrapped text whose left end is at aLeft, aligned by aAlign, at its paragraph's
// direction: SVGTextRun from aLeft, except that a right-to-left line is anchored at the end its
// alignment keeps in place (its right end, middle or left end), so that a viewer whose widths
// differ from the measured ones still keeps that end where the painters put it.
std::string SVGWrappedLine(std::string_view aLine, long double aLeft, TSVGAnchor aAlign, float aFontSize,
                           const TSVGFace& aFace, const std::function<std::string(float)>& aNumber,
                           TParaDirection aDirection);
// The paragraphs of a text that wraps, as the measured face's layer reads them.
TParagraphDirections SVGParagraphs(const TSVGFace& aFace, std::string_view aText);
// The measured (shaped) advance of aText at aFontSize in the same units (0 without aFace's glyphs).
long double SVGTextAdvance(std::string_view aText, float aFontSize, const TSVGFace& aFace);

}  // namespace pnd
