// The rich-text painter: the samples painted in the export state and printed look as the SVG export
// does; printed words come in order, printed strike-out shows, a bound text prints its value; the
// in-place editor's caret and selection land where the text is, with positions clamped.
#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "render/draw_context.h"
#include "render/rich_text_component.h"
#include "support/document_fixture.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/rich_text_samples.h"
#include "support/test_support.h"

namespace pnd {
namespace {

constexpr int kDpi = 300;

class TRichLabel : public test::TTestLabel {
 public:
  TRichLabel() {
    Measure().SetPaperSizeMM(120, 90);
    Measure().SetLabelSizeMM(120, 90);
  }
};

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/rich_text_" + aName;
}

int Px(double mm) { return static_cast<int>(std::lround(mm * kDpi / 25.4)); }

// The samples painted for export and printed, against rsvg-convert's rendering of the SVG export:
// each item's region plus 1 mm may differ in at most 7 % of its pixels.
TEST(RichTextPainter, SamplesMatchTheSvgExport) {
  TRichLabel doc;
  doc.BeginUpdate(true);
  const std::vector<TPNDRichText*> items = test::AddRichTextSamples(doc);
  doc.EndUpdate();
  const std::string stem = Tmp("samples");
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kDpi), kDpi);
  ASSERT_FALSE(svg.isNull());
  ASSERT_FALSE(printed.isNull());
  const int mm = Px(1);
  for (size_t i = 0; i < items.size(); ++i) {
    const QRect ink = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, *items[i]);
    ASSERT_FALSE(ink.isEmpty()) << "item " << i;
    const QRect region = ink.adjusted(-mm, -mm, mm, mm);
    EXPECT_LE(test::DifferentShare(painted, svg, region, stem), 0.07) << "painted item " << i;
    EXPECT_LE(test::DifferentShare(printed, svg, region, stem), 0.07) << "printed item " << i;
  }
  // The words of the first sample come off the PDF in order.
  const std::string text = test::RunCommand("pdftotext -raw '" + stem + ".pdf' - 2>&1");
  const std::vector<std::string> words = {"fresh", "apples", "and", "milk", "price", "3.99", "2.49", "Bread", "&",
                                          "Jam", "old", "blue"};
  size_t at = 0;
  for (const std::string& w : words) {
    const size_t next = text.find(w, at);
    ASSERT_NE(next, std::string::npos) << w << " in\n" << text;
    at = next + w.size();
  }
}

// Lengths of the layout are millimetres on paper: a document that counts in inches or centimetres
// paints the same picture.
TEST(RichTextPainter, DocumentUnitsChangeNothingOnScreen) {
  QImage first;
  for (const TQZLUnits unit : {TQZLUnits::unMM, TQZLUnits::unINCH, TQZLUnits::unCM}) {
    SCOPED_TRACE(static_cast<int>(unit));
    TRichLabel doc;
    doc.SetUnits(unit);
    doc.BeginUpdate(true);
    TPNDRichText& r = test::AddRichText(doc, 10000, 10000, 60000, 30000);
    r.SetFontName("Liberation Sans");
    r.SetPaddingX(2.0f);
    r.SetText("<C>centred <BC:FFE000>words</BC><BR><R><U>right</U>");
    doc.EndUpdate();
    const QImage image = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
    if (first.isNull())
      first = image;
    else
      EXPECT_TRUE(image == first);
  }
}

// The longest run of dark pixels along any row of the region.
int LongestDarkRun(const QImage& aImage, const QRect& aRegion) {
  int best = 0;
  for (int y = aRegion.top(); y <= aRegion.bottom(); ++y) {
    int run = 0;
    for (int x = aRegion.left(); x <= aRegion.right(); ++x) {
      run = test::Dark(aImage.pixel(x, y)) ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

// Strike-out is printed: a struck word has a dark row as wide as the word, the same word unstruck
// has none.
TEST(RichTextPainter, PrintedStrikeoutShows) {
  TRichLabel doc;
  doc.BeginUpdate(true);
  TPNDRichText& struck = test::AddRichText(doc, 10000, 10000, 80000, 20000);
  TPNDRichText& plain = test::AddRichText(doc, 10000, 50000, 80000, 20000);
  for (TPNDRichText* r : {&struck, &plain}) {
    r->SetFontName("Liberation Sans");
    r->SetFontHeight(8.0f);
  }
  struck.SetText("<S>nmnm</S>");
  plain.SetText("nmnm");
  doc.EndUpdate();
  const QImage paper = test::RasterPdf(test::PrintDocumentPdf(doc, Tmp("strike.pdf"), kDpi), kDpi);
  ASSERT_FALSE(paper.isNull());
  const QRect top(Px(10), Px(10), Px(80), Px(20)), bottom(Px(10), Px(50), Px(80), Px(20));
  const QRect wordTop = test::InkBounds(paper.copy(top)), wordBottom = test::InkBounds(paper.copy(bottom));
  ASSERT_FALSE(wordTop.isEmpty());
  ASSERT_FALSE(wordBottom.isEmpty());
  EXPECT_GE(LongestDarkRun(paper, top), wordTop.width() * 9 / 10);
  EXPECT_LT(LongestDarkRun(paper, bottom), wordBottom.width() / 2);
}

// A bound text prints the value its source gives for the label, laid out afresh; the design item
// keeps its own mark-up.
TEST(RichTextPainter, BoundTextPrintsItsDataValue) {
  TRichLabel doc;
  doc.Data().SetLinkData(true);
  TPNDCounter& serial = TPNDCounter::Create(doc);
  serial.Name = "Serial";
  serial.SetNumFrom(4711);
  serial.Reset();
  doc.BeginUpdate(true);
  TPNDRichText& r = test::AddRichText(doc, 10000, 10000, 80000, 20000);
  r.SetFontName("Liberation Sans");
  r.SetText("design");
  r.SetData(TQZLFillType::ftField, "@Serial", "");
  doc.EndUpdate();
  const std::string before = r.GetRichText();
  doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);
  const std::string pdf = Tmp("bound.pdf");
  test::PrintDocumentPdf(doc, pdf, kDpi);
  const std::string printed = test::RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
  EXPECT_NE(printed.find("4711"), std::string::npos) << printed;
  EXPECT_EQ(r.GetRichText(), before);
}

// The allergen sentence with a format change inside its words, each variant a list of the words
// it shows.
struct TAllergenText {
  const char* markup;
  std::vector<std::string> words;
};

const TAllergenText kAllergenTexts[] = {
    {"Zutaten: <B>Weizen</B>mehl, Voll<B>milch</B>pulver, <B>Soja</B>lecithin.",
     {"Zutaten:", "Weizenmehl,", "Vollmilchpulver,", "Sojalecithin."}},
    {"Zutaten: <I>Weizen</I>mehl, Voll<I>milch</I>pulver, <I>Soja</I>lecithin.",
     {"Zutaten:", "Weizenmehl,", "Vollmilchpulver,", "Sojalecithin."}},
    {"Zutaten: <FS:5>Weizen</FS>mehl, Voll<FS:5>milch</FS>pulver, <FS:5>Soja</FS>lecithin.",
     {"Zutaten:", "Weizenmehl,", "Vollmilchpulver,", "Sojalecithin."}},
    // Right to left: flour of wheat, powder of whole milk, soya lecithin, as single words.
    {"\xD7\xA8\xD7\x9B\xD7\x99\xD7\x91\xD7\x99\xD7\x9D: "
     "<B>\xD7\xA7\xD7\x9E\xD7\x97</B>\xD7\x97\xD7\x99\xD7\x98\xD7\x94, "
     "\xD7\x90\xD7\x91\xD7\xA7\xD7\xAA<B>\xD7\x97\xD7\x9C\xD7\x91</B>\xD7\x9E\xD7\x9C\xD7\x90, "
     "<B>\xD7\xA1\xD7\x95\xD7\x99\xD7\x94</B>\xD7\x9C\xD7\xA6\xD7\x99\xD7\x98\xD7\x99\xD7\x9F.",
     {"\xD7\xA8\xD7\x9B\xD7\x99\xD7\x91\xD7\x99\xD7\x9D:", "\xD7\xA7\xD7\x9E\xD7\x97\xD7\x97\xD7\x99\xD7\x98\xD7\x94,",
      "\xD7\x90\xD7\x91\xD7\xA7\xD7\xAA\xD7\x97\xD7\x9C\xD7\x91\xD7\x9E\xD7\x9C\xD7\x90,",
      "\xD7\xA1\xD7\x95\xD7\x99\xD7\x94\xD7\x9C\xD7\xA6\xD7\x99\xD7\x98\xD7\x99\xD7\x9F."}},
};

constexpr TQZLHorzAlign kAlignments[] = {TQZLHorzAlign::haLeft, TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight};

// The words of a text between blanks.
std::vector<std::string> Words(const std::string& aText) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : aText + " ") {
    if (c == ' ' || c == '\n' || c == '\f') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

// A word as a PDF reader gives it back, to compare with the word written: without the marks of
// embedding that a reader puts around right-to-left text, and without punctuation, which it puts
// on the other side of such a word.
std::string ReaderWord(const std::string& aWord) {
  std::string out;
  for (size_t k = 0; k < aWord.size(); ++k) {
    if (aWord.compare(k, 3, "\xE2\x80\xAB") == 0 || aWord.compare(k, 3, "\xE2\x80\xAC") == 0) {
      k += 2;
      continue;
    }
    if (aWord[k] != '.' && aWord[k] != ',' && aWord[k] != ':') out.push_back(aWord[k]);
  }
  return out;
}

// The words of a PDF's first page and their boxes in millimetres, as pdftotext finds them.
struct TPdfWord {
  std::string text;
  QRectF box;
};

std::vector<TPdfWord> PdfWords(const std::string& aPdf) {
  const std::string html = test::RunCommand("pdftotext -bbox '" + aPdf + "' - 2>&1");
  std::vector<TPdfWord> words;
  const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const auto mm = [&](int k) { return std::stod((*it)[k].str()) * 25.4 / 72; };
    words.push_back({(*it)[5].str(), QRectF(QPointF(mm(1), mm(2)), QPointF(mm(3), mm(4)))});
  }
  return words;
}

// An allergen text in Liberation Sans 4 mm, no frame, 1 mm paddings, in a box w mm wide.
TPNDRichText& AddAllergen(TPNDBaseLabel& aDoc, double x, double y, double w, const TAllergenText& aText,
                          TQZLHorzAlign aAlign) {
  const auto um = [](double mm) { return static_cast<int64_t>(std::nearbyint(mm * 1000)); };
  TPNDRichText& r = test::AddRichText(aDoc, um(x), um(y), um(w), 26000);
  r.SetFontName("Liberation Sans");
  r.SetFontHeight(4.0f);
  r.SetPaddingX(1.0f);
  r.SetPaddingY(1.0f);
  r.SetHorzAlign(aAlign);
  r.SetText(aText.markup);
  return r;
}

// Laid out in every box from 40 to 80 mm, each line of the allergen texts ends within the text
// area and holds whole words, whatever the alignment and direction.
TEST(RichTextPainter, AllergenWordsWrapWholeInEveryWidth) {
  for (int w = 40; w <= 80; ++w) {
    TRichLabel doc;
    doc.BeginUpdate(true);
    std::vector<std::pair<TPNDRichText*, const TAllergenText*>> items;
    for (const TAllergenText& t : kAllergenTexts)
      for (const TQZLHorzAlign align : kAlignments) items.emplace_back(&AddAllergen(doc, 5, 5, w, t, align), &t);
    doc.EndUpdate();
    for (const auto& [item, text] : items) {
      SCOPED_TRACE(std::to_string(w) + " mm, " + text->markup + ", alignment " +
                   std::to_string(static_cast<int>(item->GetHorzAlign())));
      int64_t uw = 0, uh = 0;
      item->UsableSize(uw, uh, false);
      const TRichTextDraw& draw = item->DrawSegments();
      ASSERT_FALSE(draw.empty());
      std::string lines;
      for (size_t k = 0; k < draw.size(); ++k) {
        if (k > 0 && draw[k].bY != draw[k - 1].bY) lines += "\n";
        lines += draw[k].Text;
        if (!BlankSegment(draw[k])) EXPECT_LE(draw[k].bX + draw[k].Width, uw) << draw[k].Text;
      }
      EXPECT_EQ(Words(lines), text->words) << lines;
    }
  }
}

// Painted for the export, drawn from the SVG export, printed, and printed from a bound value laid
// out afresh, the allergen texts put no ink beyond their boxes, and the PDF's text holds each word
// whole, inside its box.
TEST(RichTextPainter, AllergenTextsStayInTheirBoxes) {
  constexpr int kLow = 100;
  const double widths[] = {40, 45, 50, 55, 60, 62, 70, 80};
  const int rows = static_cast<int>(std::size(widths));
  for (const TAllergenText& t : kAllergenTexts) {
    for (const bool bound : {false, true}) {
      SCOPED_TRACE(std::string(t.markup) + (bound ? ", bound" : ""));
      test::TTestLabel doc;
      doc.Measure().SetPaperSizeMM(290, 5 + 28 * rows);
      doc.Measure().SetLabelSizeMM(290, 5 + 28 * rows);
      if (bound) {
        doc.Data().SetLinkData(true);
        doc.Data().AddAskVal("Zutaten");
        TQZAskField& q = *doc.Data().GetAskField(1);
        q.AskType = TQZLAskType::atText;
        q.AnsText = t.markup;
      }
      doc.BeginUpdate(true);
      std::vector<QRectF> boxes;  // millimetres, in the order the items were added
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 3; ++col) {
          const double x = 5 + 95 * col, y = 5 + 28 * row;
          TPNDRichText& r = AddAllergen(doc, x, y, widths[row], t, kAlignments[col]);
          if (bound) {
            r.SetText("design");
            r.SetData(TQZLFillType::ftField, "?Zutaten", "");
          }
          boxes.emplace_back(x, y, widths[row], 26);
        }
      doc.EndUpdate();
      if (bound) doc.PrintInfo().SetFillType(TQZLFillType::ftAsk);

      const std::string stem = Tmp(std::string("allergen") + (bound ? "_bound" : ""));
      std::vector<std::string> pdfs = {test::PrintDocumentPdf(doc, stem + "_printed.pdf", kLow)};
      if (!bound) {
        test::WriteDocumentPdf(doc, stem + "_exported.pdf", kLow);
        pdfs.push_back(stem + "_exported.pdf");
        // The export painting, and the SVG export as a viewer draws it (it clips nothing).
        doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
        const std::pair<const char*, QImage> pictures[] = {
            {"exported", test::PaintDocument(doc, TQZLDrawState::dsExport, kLow)},
            {"svg", test::RenderSvg(stem + ".svg", kLow)}};
        const auto px = [&](double mm) { return static_cast<int>(std::nearbyint(mm * kLow / 25.4)); };
        for (const auto& [name, picture] : pictures) {
          ASSERT_FALSE(picture.isNull()) << name;
          for (size_t i = 0; i < boxes.size(); ++i) {
            const QRectF& b = boxes[i];
            // The box's band, from one column's start to the next.
            const QRect band(px(b.left() - 1), px(b.top() - 1), px(94), px(28));
            const QRect ink = test::InkBounds(picture.copy(band)).translated(band.topLeft());
            ASSERT_FALSE(ink.isEmpty()) << name << " item " << i;
            const QRect box(px(b.left()), px(b.top()), px(b.width()), px(b.height()));
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink))
                << name << " item " << i << ": ink " << ink.left() << ".." << ink.right() << " beyond the box "
                << box.left() << ".." << box.right();
          }
        }
      }
      // The PDF's text: every word whole, each inside the box it belongs to.
      std::vector<std::string> expected;
      for (size_t i = 0; i < boxes.size(); ++i)
        for (const std::string& w : t.words) expected.push_back(ReaderWord(w));
      std::sort(expected.begin(), expected.end());
      for (const std::string& pdf : pdfs) {
        std::vector<std::string> words;
        for (const std::string& w : Words(test::RunCommand("pdftotext -raw '" + pdf + "' - 2>&1")))
          words.push_back(ReaderWord(w));
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, expected) << pdf;
        for (const TPdfWord& w : PdfWords(pdf)) {
          const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const QRectF& b) {
            const QPointF c = w.box.center();
            return c.y() > b.top() && c.y() < b.bottom() && c.x() > b.left() - 1 && c.x() < b.left() + 94;
          });
          ASSERT_NE(box, boxes.end()) << pdf << ": " << w.text;
          EXPECT_TRUE(box->adjusted(-0.2, -0.2, 0.2, 0.2).contains(w.box))
              << pdf << ": " << w.text << " at " << w.box.left() << ".." << w.box.right() << " mm, box "
              << box->left() << ".." << box->right();
        }
      }
    }
  }
}

// A rich text that the in-place editor works on.
class TEditedRichText : public TPNDRichText {
 public:
  using TPNDRichText::TPNDRichText;

 protected:
  bool EditedInPlace() const override { return true; }
};

bool Red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110; }
bool SelectionBlue(QRgb p) { return qBlue(p) > qRed(p) + 25 && qBlue(p) > 200; }

QRect Where(const QImage& aImage, bool (*aTest)(QRgb)) {
  QRect r;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x)
      if (aTest(aImage.pixel(x, y))) r |= QRect(x, y, 1, 1);
  return r;
}

class RichTextEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.BeginUpdate(true);
    item = &TPNDBaseItem::Create<TEditedRichText>(doc, false);
    item->SetBase(1, 10000, 10000);
    item->SetBase(2, 90000, 40000);
    item->CalcBounds();
    item->SetFontName("Liberation Sans");
    item->SetFontHeight(6.0f);
    // "ab" + U+1D11E + "c", then a final break: the plain text has six units.
    item->SetText("ab\xF0\x9D\x84\x9E" "c<BR>");
    doc.EndUpdate();
  }
  QImage Paint(int32_t aPos, bool aFocused, int32_t aSelStart = 0, int32_t aSelEnd = 0) {
    QImage image = test::BlankPage(120, 90, kDpi);
    test::PaintInto(image, TQZLDrawState::dsLabel, doc, [&](TPNDDraw& d) {
      d.aPos = aPos;
      d.aFocused = aFocused;
      d.aSelStart = aSelStart;
      d.aSelEnd = aSelEnd;
      item->Draw(d);
    });
    return image;
  }
  TRichLabel doc;
  TEditedRichText* item = nullptr;
};

TEST_F(RichTextEditorTest, CaretStandsBeforeThePlainPositionAndIsClamped) {
  const QRect text = test::InkBounds(Paint(0, false));
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(Where(Paint(0, false), Red).isEmpty()) << "no caret without focus";
  const QRect first = Where(Paint(0, true), Red);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_LE(std::abs(first.left() - Px(10)), 2);
  EXPECT_LE(first.top(), text.top() + 2);
  // After "ab": between the first letters and the note.
  const QRect second = Where(Paint(2, true), Red);
  EXPECT_GT(second.left(), first.left() + Px(3));
  // Inside the surrogate pair it stays before the pair.
  EXPECT_EQ(Where(Paint(3, true), Red), second);
  // After the last letter, then at the end after the final break: the start of the empty line
  // below.
  EXPECT_GT(Where(Paint(5, true), Red).left(), second.left());
  const QRect end = Where(Paint(6, true), Red);
  EXPECT_LE(std::abs(end.left() - Px(10)), 2);
  EXPECT_GE(end.top(), first.top() + Px(5));
  EXPECT_EQ(Where(Paint(999, true), Red), end);
  EXPECT_EQ(Where(Paint(-7, true), Red), first);
}

TEST_F(RichTextEditorTest, SelectionCoversTheSelectedCharacters) {
  EXPECT_TRUE(Where(Paint(0, false, 2, 2), SelectionBlue).isEmpty()) << "an empty selection paints nothing";
  const QRect all = Where(Paint(0, false, 0, 99), SelectionBlue);
  const QRect part = Where(Paint(0, false, 2, 0), SelectionBlue);
  ASSERT_FALSE(all.isEmpty());
  ASSERT_FALSE(part.isEmpty());
  EXPECT_LE(std::abs(all.left() - Px(10)), 2);
  EXPECT_LT(part.width(), all.width());
  EXPECT_EQ(part.left(), all.left());
}

}  // namespace
}  // namespace pnd
