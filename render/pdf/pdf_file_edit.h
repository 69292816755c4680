// The changes the text layer makes to a PDF file that Qt's writer made, as plain data, and the one
// operation that makes them. Only its source file reads PDF syntax (through qpdf); this header uses
// the standard library alone, so that what includes it compiles wherever the engine does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pnd::pdfedit {

// A glyph's outline in its face's units (y up): moves, lines, quadratic and cubic curves.
struct TPathStep {
  char kind = 'm';  // 'm', 'l', 'q', 'c' or 'h'
  double x[3] = {}, y[3] = {};
};

// An embedded font's new to-Unicode map. The font is told by its PostScript name (after the subset
// tag) and its glyph count, both of which the writer's subset of the face gives.
struct TFontMap {
  std::string postScriptName;
  uint32_t glyphCount = 0;
  // Code and text (UTF-16) of every code drawn; an empty text stands for no character.
  std::vector<std::pair<uint32_t, std::u16string>> codes;
  // Each code's width as drawn (thousandths of the size), where it is known: readers that join
  // glyphs into words measure the gaps between them by these widths.
  std::vector<std::pair<uint32_t, double>> widths;
  // Per code, the character the writer's own map gives its glyph (0 where it gives none): a font
  // whose map reads otherwise subsets other glyphs than were recorded and keeps its map.
  std::vector<char16_t> writerChars;
  // Further codes (from glyphCount on) for glyphs that stand for other texts in other places:
  // each shows the glyph of an existing code and has a text and width of its own.
  struct TExtra {
    uint32_t code = 0, of = 0;
    std::u16string text;
    double width = 0;
  };
  std::vector<TExtra> extra;
  // The outlines of the glyphs that runs draw as shapes (by their codes), in the face's units of
  // unitsPerEm to the em: each written once into the file, and drawn wherever a run needs it.
  std::vector<std::pair<uint32_t, std::vector<TPathStep>>> outlines;
  double unitsPerEm = 0;
};

// Glyphs [first, end) of a run marked as standing for a text.
struct TSpan {
  uint32_t first = 0, end = 0;
  std::u16string text;
  // Where not empty, the text for readers that take the innermost marked text of any tag
  // (PDFium, MuPDF), marked inside the span under another tag, which poppler (that reads the
  // text of a /Span alone) passes over.
  std::u16string innerText;
  // The glyphs shown in the order drawn (else from the first glyph on the baseline).
  bool asDrawn = false;
};

// A mark of a line marked stretch by stretch: it begins before glyph `glyph` of its run, with the
// stretch's texts (as a span's: `text` for poppler, `innerText` inside), or ends after that glyph.
struct TStretchMark {
  uint32_t glyph = 0;
  bool begins = false;
  TSpan texts;
};

// One glyph run as Qt writes it: one text object of one font and size, each glyph moved to and
// shown alone.
struct TRunEdit {
  std::string postScriptName;
  uint32_t glyphCount = 0;
  double size = 0;
  std::vector<uint32_t> codes;
  std::vector<double> x, y;  // each glyph's place in text space
  std::vector<TSpan> spans;
  bool rtl = false;  // a right-to-left run
  // Where the font takes further codes: the code each glyph is shown with (a cluster of several
  // glyphs shown by one glyph that stands for all its characters and spans its width, the others
  // drawn as their outlines, which readers do not read); else the spans mark the clusters.
  std::vector<uint32_t> shown;
  std::vector<char> outlined;  // per glyph: drawn as its code's outline (the font map's) when true
  // Where the font takes further codes: glyphs shown for their bases alone, each with the text of
  // the marks drawn with it, by glyph. A glyph that draws nothing and stands for that text follows
  // each, without a width, where its width ends.
  std::vector<std::pair<uint32_t, std::u16string>> after;
  // The run has glyphs without an advance (marks): its glyphs on one line are shown together.
  bool together = false;
  // Glyphs always marked as standing for their text: right-to-left words whose letters leave the
  // baseline (readers that lay a marked text over the glyphs take the word whole, wherever its
  // letters stand), and clusters longer than a map can give.
  std::vector<TSpan> words;
  // A line of runs marked whole, from before the graphics state saved round this run's text
  // object to the end of the text object of the run that ends the line (lineEnds), inside the
  // state saved round that one, where poppler places the marked text over the glyphs: its text for
  // poppler (lineText) and, inside, for the readers that take the innermost marked text
  // (lineInnerText). Written only where every run of the line is shown, none marks glyphs of its
  // own (words, or spans where its font takes no further codes), and each of those two text
  // objects has a state saved round it alone.
  std::u16string lineText, lineInnerText;
  bool lineEnds = false;
  // Where the line is in one face: with lineTyped, it may instead be shown with the glyphs of
  // typedCodes (glyph, code), whose maps give its brackets as typed, and marked with
  // lineInnerText alone (poppler and pdf.js then read the maps); the graphics state is set again
  // before the glyphs of stateAgain (in order), so that MuPDF lays the marked text over the line
  // piece by piece. Written so only where the font takes further codes and every text object of
  // the line has the state it sets; else as above.
  bool lineTyped = false;
  std::vector<std::pair<uint32_t, uint32_t>> typedCodes;
  std::vector<uint32_t> stateAgain;
  // Instead, where some blanks of such a line lie between runs of two faces (where pdf.js starts
  // an item anyway), the line marked stretch by stretch between those blanks, each blank left
  // bare so that poppler ends a word there and gives each stretch a box of its own: this run
  // begins such a line (lineStretched; lineEnds on the run that ends it), and stretchMarks holds
  // the marks that begin or end in it, in glyph order (a stretch that the maps give as typed has
  // none). Written only where every run of the line is shown again and none marks glyphs of its
  // own.
  bool lineStretched = false;
  std::vector<TStretchMark> stretchMarks;
};

// A colour glyph's picture: the image drawn over [x0, x1] x [y0, y1] in the page's points, and the
// invisible glyph laid over it in the image's unit square (y up): from `from` along `way`, on the
// baseline at `baseline`, `size` high.
// With `bounds`, blanks mark where its line starts and ends (lineFrom, lineTo in the same square).
struct TPictureEdit {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::u16string text;
  double from = 0, way = 0, baseline = 0, size = 0;
  double lineFrom = 0, lineTo = 0;
  bool bounds = false;
  // With `popplerOwn`, poppler is given popplerText for the glyph (empty: nothing) under marks
  // that the other readers see past to the glyph's own text.
  bool popplerOwn = false;
  std::u16string popplerText;
};

struct TPageEdit {
  std::vector<TRunEdit> runs;        // every run of the page, in the order drawn
  std::vector<TPictureEdit> pictures;
  bool content = false;              // the page's content changes (spans or pictures)
};

// The layer's changes made to a file as Qt wrote it, page by page. The result is the file written
// again: every object as the file holds it but those that change, which take their places; the
// new objects (maps, outline forms, the pictures' text fonts) after them; one cross-reference
// table and trailer. What no later page changes is written out as the pages are edited, so that
// an editor holds little more than the file it writes.
class TPdfEditor {
 public:
  // Reads aPdf (kept: it must outlive the editor), and gives the fonts of aFonts their new maps;
  // aRunFonts: the PostScript names of the fonts that the edited runs show. Throws std::exception
  // on a file that cannot be read as written, or whose objects cannot be told apart.
  TPdfEditor(const std::string& aPdf, const std::vector<TFontMap>& aFonts, const std::vector<std::string>& aRunFonts);
  ~TPdfEditor();
  TPdfEditor(const TPdfEditor&) = delete;
  TPdfEditor& operator=(const TPdfEditor&) = delete;

  size_t PageCount() const;
  // Edits page aPage (0 first) as aEdit says; pages are edited in their order, each once. A run or
  // picture that cannot be found as given is left alone and counted in Untouched.
  void EditPage(size_t aPage, const TPageEdit& aEdit);
  int Untouched() const;
  // The file with its changes; the file itself when nothing changed. Throws std::exception on a
  // file that qpdf could read only in part.
  std::string Finish();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> fImpl;
};

// aPdf with the fonts' maps replaced and the pages' content edited, through one editor.
std::string EditPdf(const std::string& aPdf, const std::vector<TFontMap>& aFonts, const std::vector<TPageEdit>& aPages,
                    int& aUntouched);

}  // namespace pnd::pdfedit
