// The rich-text item: the normal form kept by SetText, re-parsing setters and the strike-out undo,
// the draw segments waiting for the layout after a re-parse, the data fill, and the SVG export
// (pieces and the golden file of the samples).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/counter.h"
#include "document/data.h"
#include "document/print_info.h"
#include "foundation/svg_writers.h"
#include "render/rich_text_component.h"
#include "support/rich_text_samples.h"
#include "text_fixture.h"

namespace pnd::test {
namespace {

std::vector<std::string> RichTextSvg(const TPNDBaseItem& aItem) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  return svg;
}

TPNDRichText& Laid(TTextLabel& doc, int64_t w, int64_t h, const std::string& aMarkup) {
  doc.BeginUpdate(true);
  TPNDRichText& r = AddRichText(doc, 10000, 10000, w, h);
  r.SetFontName("Liberation Sans");
  r.SetFilled(false);  // no box line before the text elements
  r.SetText(aMarkup);
  doc.EndUpdate();
  return r;
}

TEST(RichTextItem, StoresTheNormalFormAndReparsesOnEveryChange) {
  TTextLabel doc;
  TPNDRichText& r = Laid(doc, 60000, 30000, "<B><B>big</B></B> small");
  EXPECT_EQ(r.ItemType(), TQZLItemType::itRichText);
  EXPECT_FLOAT_EQ(r.GetFontHeight(), 6);
  EXPECT_EQ(r.GetRichText(), "<B>big</B> small");
  ASSERT_EQ(r.Formats().size(), 2u);
  EXPECT_TRUE(r.Formats()[0].Bold);
  ASSERT_FALSE(r.DrawSegments().empty());
  EXPECT_EQ(r.GetPlainText(), "big small");

  // Mark-up whose normal form is the stored one changes nothing: the layout stays.
  r.SetText("<B><B><B>big</B></B></B> small");
  EXPECT_FALSE(r.DrawSegments().empty());
  r.SetRichTextValue("<B>big</B> small");
  EXPECT_FALSE(r.DrawSegments().empty());

  // Every base font setter re-parses.
  struct Case {
    const char* name;
    void (*set)(TPNDRichText&);
    bool (*check)(const TRichTextFormat&);
  };
  const Case cases[] = {
      {"name", [](TPNDRichText& x) { x.SetFontName("Liberation Serif"); },
       [](const TRichTextFormat& f) { return f.FontName == "Liberation Serif"; }},
      {"height", [](TPNDRichText& x) { x.SetFontHeight(3.0f); }, [](const TRichTextFormat& f) { return f.FontSize == 3000; }},
      {"colour", [](TPNDRichText& x) { x.SetFontColor(0xFF00FF00); },
       [](const TRichTextFormat& f) { return f.FontColor == 0xFF00FF00; }},
      {"italic", [](TPNDRichText& x) { x.SetItalic(true); }, [](const TRichTextFormat& f) { return f.Italic; }},
      {"underline", [](TPNDRichText& x) { x.SetUnderline(true); }, [](const TRichTextFormat& f) { return f.Underline; }},
      {"strikeout", [](TPNDRichText& x) { x.SetStrikeout(true); }, [](const TRichTextFormat& f) { return f.Strikeout; }},
      {"bold", [](TPNDRichText& x) { x.SetBold(true); }, [](const TRichTextFormat& f) { return f.Bold; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(r);
    ASSERT_FALSE(r.Formats().empty());
    EXPECT_TRUE(c.check(r.Formats().back()));
    ASSERT_FALSE(r.Lines().empty());
  }
  // The bold of the item and of the segment are one format now.
  EXPECT_EQ(r.Formats().size(), 1u);
}

TEST(RichTextItem, StrikeoutIsUndone) {
  TTextLabel doc;
  TPNDRichText& r = Laid(doc, 60000, 30000, "old price");
  const size_t before = doc.UndoCount();
  r.SetStrikeout(true);
  EXPECT_TRUE(r.Strikeout());
  EXPECT_EQ(doc.UndoCount(), before + 1);
  EXPECT_TRUE(r.Formats().at(0).Strikeout);
  doc.Undo();
  EXPECT_FALSE(r.Strikeout());
  EXPECT_FALSE(r.Formats().at(0).Strikeout);
  doc.Redo();
  EXPECT_TRUE(r.Strikeout());
}

// A re-parse replaces the formats the draw segments index: until the next layout the item writes
// only its box, as a rich text never laid out.
TEST(RichTextItem, BetweenSetTextAndRecalcOnlyTheBoxIsWritten) {
  TTextLabel doc;
  TPNDRichText& r = Laid(doc, 60000, 30000, "<FC:FF0000>a</FC> <B>b</B> <I>c</I>");
  r.SetPenWidth(0.2f);
  EXPECT_EQ(RichTextSvg(r).size(), 2u);
  r.SetText("plain");
  EXPECT_TRUE(r.DrawSegments().empty());
  const std::vector<std::string> box = RichTextSvg(r);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0].rfind("<rect", 0), 0u);
  doc.Flush();
  EXPECT_EQ(RichTextSvg(r).size(), 2u);
}

TEST(RichTextItem, BoundTextTakesTheValueAsItStands) {
  TTextLabel doc;
  doc.Data().SetLinkData(true);
  TPNDCounter& serial = TPNDCounter::Create(doc);
  serial.Name = "Serial";
  serial.SetNumFrom(42);
  serial.Reset();
  TPNDRichText& r = Laid(doc, 60000, 30000, "design");
  r.SetData(TQZLFillType::ftField, "@Serial", "");
  // The binding shows its data name, parsed again: no segment of the replaced mark-up is left.
  EXPECT_NE(r.GetRichText(), "design");
  EXPECT_EQ(r.GetPlainText(), r.GetRichText());
  doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);
  ASSERT_TRUE(r.GetIsData());
  r.FillData(true);
  EXPECT_EQ(r.GetRichText(), "42");
  EXPECT_FALSE(r.DrawSegments().empty());
}

// Pieces of the export: the second, right-aligned line starts at x + W - its width; backgrounds
// come before their line and a transparent one is left out; the item's bold is on the text element,
// a segment's on its tspan; a line of a turned text is centred in the width it was laid out in.
TEST(RichTextItem, SvgPlacesLinesBackgroundsAndStyles) {
  TTextLabel doc;
  TPNDRichText& r = Laid(doc, 60000, 30000, "left<BR><R><BC:FFFF00>yellow</BC> <BC:00FF0000>clear</BC>");
  const std::vector<std::string> svg = RichTextSvg(r);
  ASSERT_EQ(svg.size(), 3u);
  EXPECT_EQ(svg[0].rfind("<text x=\"10\"", 0), 0u) << svg[0];
  EXPECT_EQ(svg[1].rfind("<rect ", 0), 0u) << svg[1];
  EXPECT_NE(svg[1].find("fill=\"#FFFF00\""), std::string::npos);
  int64_t width = 0;
  for (const TRichTextDrawSegment& s : r.DrawSegments())
    if (s.bY > 0) width += s.Width;
  const std::string x = SVGNumber(TQZLExportSVG::svCurrentUnit, static_cast<float>(10 + 60 - width / 1000.0L), 1);
  EXPECT_EQ(svg[2].rfind("<text x=\"" + x + "\"", 0), 0u) << svg[2];
  EXPECT_EQ(svg[1].find("x=\"" + x + "\""), 6u) << svg[1];

  TPNDRichText& bold = Laid(doc, 60000, 30000, "<B>b</B> n");
  bold.SetBold(true);
  doc.Flush();
  std::vector<std::string> s = RichTextSvg(bold);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NE(s[0].find("\" font-weight=\"bold\""), std::string::npos);
  EXPECT_EQ(s[0].find("<tspan font-weight"), std::string::npos) << s[0];
  bold.SetBold(false);
  doc.Flush();
  s = RichTextSvg(bold);
  EXPECT_NE(s[0].find("<tspan font-weight=\"bold\">b</tspan>"), std::string::npos) << s[0];

  // Turned a quarter: the lines run along the height, 50 mm here, and a centred word stays inside.
  TPNDRichText& turned = Laid(doc, 20000, 50000, "<C>mid");
  turned.SetAngle(TQZLAngle::ag90);
  doc.Flush();
  s = RichTextSvg(turned);
  ASSERT_EQ(s.size(), 1u);
  const int64_t w = turned.DrawSegments().at(0).Width;
  const std::string y = SVGNumber(TQZLExportSVG::svCurrentUnit, static_cast<float>(60 - (50 - w / 1000.0L) / 2), 1);
  EXPECT_NE(s[0].find(" y=\"" + y + "\""), std::string::npos) << s[0];
}

TEST(RichTextItem, SamplesMatchTheGoldenSvg) {
  ExpectFace("Liberation Sans", false, "LiberationSans-Regular.ttf");
  TTextLabel doc;
  doc.BeginUpdate(true);
  const std::vector<TPNDRichText*> items = AddRichTextSamples(doc);
  doc.EndUpdate();
  std::vector<std::string> lines;
  for (const TPNDRichText* r : items)
    for (const std::string& l : RichTextSvg(*r)) lines.push_back(l);
  ExpectGolden("rich_text_samples.svg", SvgFile(lines));
  ExpectWellFormed("rich_text_samples.svg");
  // The quote of a font name is escaped, so the file stays well-formed.
  EXPECT_NE(SvgFile(lines).find("Odd &quot;Q&quot; Sans"), std::string::npos);
  if (HaveTool("rsvg-convert")) {
    int rc = -1;
    RunCommand("rsvg-convert -o '" + std::string(PONDARI_TEST_TMP) + "/rich_text_samples.png' '" +
                   DataPath("rich_text_samples.svg") + "' 2>&1",
               &rc);
    EXPECT_EQ(rc, 0);
  }
}

}  // namespace
}  // namespace pnd::test
