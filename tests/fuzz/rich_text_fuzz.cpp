// Rich-text mark-up with any bytes: the normal form (a fixed point that reads as the same plain
// text), the parse in both break modes, the line model, both layouts with a fixed fake measure and
// every position mapping from -1 to one past the end. Every segment names a format of its table,
// the layouts place only segments they were given and the mappings stay inside the mark-up;
// hostile mark-up must stay linear (the fuzzer's time-out catches one that is not). Then a rich
// text holding the mark-up is laid out, its SVG export parses as XML, and it is painted into a
// small image with a caret and a selection.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/text_encoding.h"
#include "items/text/rich_text_markup.h"
#include "render/draw_context.h"
#include "render/rich_text_component.h"
#include "tests/fuzz/fuzz_document.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_gui.h"

using namespace pnd;

namespace {

int32_t FakeMeasure(const std::string& aText, const TRichTextFormat& aFormat) {
  return static_cast<int32_t>(Utf16Length(aText) % 100000) * (aFormat.Bold ? 700 : 600);
}

void CheckParse(const TRichTextFormats& aFormats, const TRichTextParsed& aParsed) {
  for (const TRichTextParsedSegment& p : aParsed)
    PND_FUZZ_REQUIRE(p.FormatIdx >= 0 && static_cast<size_t>(p.FormatIdx) < aFormats.size());
}

void CheckDraw(const TRichTextFormats& aFormats, const TRichTextDraw& aDraw) {
  for (const TRichTextDrawSegment& d : aDraw)
    PND_FUZZ_REQUIRE(d.FormatIdx >= 0 && static_cast<size_t>(d.FormatIdx) < aFormats.size() && d.Width >= 0);
}

class TEditedRichText : public TPNDRichText {
 public:
  using TPNDRichText::TPNDRichText;

 protected:
  bool EditedInPlace() const override { return true; }
};

void CheckItem(const std::string& aMarkup) {
  fuzz::TFuzzLabel doc;
  doc.Measure().SetPaperSizeMM(40, 30);
  doc.BeginUpdate(true);
  TEditedRichText& r = TPNDBaseItem::Create<TEditedRichText>(doc, false);
  r.SetBase(1, 2000, 3000);
  r.SetBase(2, 38000, 27000);
  r.CalcBounds();
  r.SetAngle(static_cast<TQZLAngle>(aMarkup.size() % 4));
  r.SetRichTextValue(aMarkup);
  doc.EndUpdate();
  fuzz::RequireWellFormedSvg(r);

  QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsLabel, doc, 1.0f);
  const int32_t length = static_cast<int32_t>(Utf16Length(r.GetPlainText()));
  drw.aFocused = true;
  drw.aPos = static_cast<int32_t>(aMarkup.size() % 7) - 1 + length / 2;
  drw.aSelStart = -1;
  drw.aSelEnd = length + 1;
  r.Draw(drw);
  for (const int32_t pos : {-1, 0, length / 2, length, length + 1}) r.DrawCaret(drw, pos);
}

}  // namespace

// Painting needs the measuring services and a GUI application.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pnd::fuzz::StartPainting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string markup(reinterpret_cast<const char*>(data), size);
  const std::string normal = NormalizeMarkup(markup);
  // The normal form is its own normal form, and text without tags stays as it is.
  PND_FUZZ_REQUIRE(NormalizeMarkup(normal) == normal);
  if (markup.find('<') == std::string::npos) PND_FUZZ_REQUIRE(normal == markup);

  TRichTextFormat base;
  base.FontSize = 6000;
  std::string plainTexts[2];  // of the mark-up and of its normal form, breaks kept
  for (const std::string* text : {&markup, &normal}) {
    for (const bool ignoreBreaks : {false, true}) {
      TRichTextFormats formats;
      TRichTextParsed parsed;
      ParseMarkup(*text, base, TQZLHorzAlign::haCenter, formats, parsed, ignoreBreaks);
      CheckParse(formats, parsed);
      if (!ignoreBreaks) plainTexts[text == &normal] = MarkupPlainText(parsed);
      std::vector<TRichTextLine> lines;
      BuildMarkupLines(formats, parsed, lines);
      TRichTextDraw draw;
      LayoutSegments(parsed, formats, draw, 50000, 40000, 6000, 1.2f, TQZLHorzAlign::haLeft, FakeMeasure);
      CheckDraw(formats, draw);
      LayoutDrawSegments(parsed, formats, draw, 50000, 40000, 600, FakeMeasure);
      CheckDraw(formats, draw);
      const int32_t plainLength = static_cast<int32_t>(Utf16Length(MarkupPlainText(parsed)));
      for (int32_t pos = -1; pos <= plainLength + 1 && pos < 2000; ++pos) {
        int32_t seg = 0, in = 0;
        if (DrawSegmentAtPlainPos(draw, pos, seg, in))
          PND_FUZZ_REQUIRE(seg >= 0 && static_cast<size_t>(seg) < draw.size() && in >= 0);
      }
    }
  }
  // Normalising never changes the text a user typed.
  PND_FUZZ_REQUIRE(plainTexts[0] == plainTexts[1]);
  const int32_t length = static_cast<int32_t>(Utf16Length(markup));
  for (int32_t pos = -1; pos <= length + 1 && pos < 2000; ++pos) {
    const int32_t rich = MarkupPlainToRich(markup, pos);
    PND_FUZZ_REQUIRE(rich >= 0 && rich <= length);
    const int32_t plain = MarkupRichToPlain(markup, pos);
    PND_FUZZ_REQUIRE(plain >= 0 && plain <= length);
  }
  CheckItem(markup);
  return 0;
}
