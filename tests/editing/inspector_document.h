// A label with one item of every kind, each property away from its default and from the other
// items' (bold on, italic off, alpha 128, a quarter turn, data bound to a counter), so that a
// swapped argument shows in what the items describe of themselves. The inspector goldens keep it
// as a committed document; the inspector fuzz target builds it afresh. SetKindProperties moves
// the properties of each kind's own rows away from their defaults too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/interfaces.h"
#include "foundation/text_encoding.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
#include "render/dimension_component.h"
#include "render/gauge_components.h"
#include "render/image_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/symbol_component.h"
#include "render/table_component.h"
#include "render/text_components.h"

namespace pnd::test {

// Builds the test label in two stages, each working through the items' own setters. BuildEveryKind
// creates the items and hands each one to SetCommonProperties; SetKindProperties then walks a
// document that already has its items and needs no list from the first stage. The two group
// functions stand apart and only fill the request sets for an inspector. Positions go through
// InspectorMM, which turns millimetres into whole thousandths and cuts off any rest, so 3 mm
// becomes 3000, while property setters take plain millimetres as floats.
inline int64_t InspectorMM(double v) { return static_cast<int64_t>(v * 1000); }

// What a full inspector asks for: every common group, and every item-specific group.
inline TQZLInpectorBaseTypes EveryCommonGroup() {
  TQZLInpectorBaseTypes s;
  // Relies on the enumerators counting up from 0 without gaps, so every code below EnumCount is a
  // real group. A group added to the enum within that count joins the request without a change
  // here.
  for (int i = 0; i < EnumCount<TQZLInsTypeBase>(); ++i) s.Include(static_cast<TQZLInsTypeBase>(i));
  return s;
}

inline TQZLInpectorTypes EveryItemGroup() {
  TQZLInpectorTypes s;
  for (int i = 0; i < EnumCount<TQZLInsType>(); ++i) s.Include(static_cast<TQZLInsType>(i));
  return s;
}

// What every item shares, through the facets it has: distinct values, none a default.
inline void SetCommonProperties(TPNDBaseItem& aItem, TPNDLayer& aLayer, int aIndex) {
  aItem.SetLayer(&aLayer);
  // The index goes into the lowest byte, so each item gets a colour of its own: item 0 has
  // 0xFF102030, item 28 has 0xFF10204C. Up to index 207 the sum stays inside that byte.
  aItem.SetColor(0xFF102030u + static_cast<uint32_t>(aIndex));
  aItem.SetPenWidth(0.35f);
  // The cast gives null when the item lacks the facet, and the block is skipped. These tests are
  // separate ifs and not an else chain, because one item can have several facets and must get the
  // values of each.
  if (auto* back = dynamic_cast<IQZLBack*>(&aItem)) {
    back->SetBackColor(0x80C0B0A0);
    back->SetFilled(false);
  }
  if (auto* font = dynamic_cast<IQZLFont*>(&aItem)) {
    font->SetFontName("Verdana");
    font->SetFontHeight(4.5f);
    font->SetFontColor(0xFF204060);
    font->SetBold(true);
    font->SetItalic(false);
    font->SetUnderline(true);
    font->SetInterline(1.25f);
  }
  if (auto* padding = dynamic_cast<IQZLPadding*>(&aItem)) {
    padding->SetPaddingX(1.5f);
    padding->SetPaddingY(0.75f);
  }
  if (auto* align = dynamic_cast<IQZLAlign*>(&aItem)) {
    align->SetHorzAlign(TQZLHorzAlign::haRight);
    align->SetVertAlign(TQZLVertAlign::vaBottom);
  }
  if (auto* angle = dynamic_cast<IQZLAngle*>(&aItem)) angle->SetAngle(TQZLAngle::ag90);
  if (auto* style = dynamic_cast<IQZLStyle*>(&aItem)) style->SetLineType(TQZLineType::ii21);
  if (auto* term = dynamic_cast<IQZLSTerm*>(&aItem)) {
    term->SetSizeFrom(2.5f);
    term->SetSizeTo(3.5f);
  }
  if (auto* radio = dynamic_cast<IQZLRadio*>(&aItem)) radio->SetRadio(1.25f);
  // Every item with this facet gets the same text here. BuildEveryKind gives some items their own
  // text afterwards, so that has to stay behind the loop that calls this.
  if (auto* text = dynamic_cast<IQZLSText*>(&aItem)) text->SetText("Tank 3");
  if (auto* data = dynamic_cast<IQZLData*>(&aItem)) data->SetData(TQZLFillType::ftCounter, "Serial", "000");
}

// One item of every kind on a 100 x 60 mm label.
inline void BuildEveryKind(TPondariVCL& doc) {
  doc.Measure().SetPaperSizeMM(100, 60);
  doc.Measure().SetLabelSizeMM(100, 60);
  TPNDLayer& layer = doc.AddLayer();
  // The point and the flow are made ahead of the list because the link further down needs both of
  // their InID values. The list then places the flow at index 16 although it was created second,
  // so list indices are not creation order.
  TPNDPoint& point = *TPNDFactory::AddBasePoint(doc, InspectorMM(3), InspectorMM(4));
  TPNDFlow& flow = *TPNDFactory::AddBaseFlow(doc, InspectorMM(60), InspectorMM(30), InspectorMM(25), InspectorMM(12), TQZLFlowType::ftDecision);
  flow.SetText("Check\nlevel");
  // The code below picks entries by number: 9 text, 10 paragraph, 15 image, 21 nutri score, 23
  // symbol, 27 package, 28 rich text. Add a new kind at the end; an insertion further up shifts
  // these numbers, and the unchecked static_casts would then treat an item as the wrong type.
  std::vector<TPNDBaseItem*> items = {
      &point,
      TPNDFactory::AddBaseLine(doc, InspectorMM(5), InspectorMM(6), InspectorMM(45), InspectorMM(7)),
      TPNDFactory::AddBaseArrowLine(doc, InspectorMM(6), InspectorMM(8), InspectorMM(46), InspectorMM(20)),
      TPNDFactory::AddBasePolyLine(doc, {InspectorMM(7), InspectorMM(9), InspectorMM(21), InspectorMM(27), InspectorMM(33), InspectorMM(11)}),
      TPNDFactory::AddBaseArc(doc, InspectorMM(30), InspectorMM(30), InspectorMM(12), 30, 200),
      TPNDFactory::AddBaseRectangle(doc, InspectorMM(8), InspectorMM(10), InspectorMM(40), InspectorMM(22)),
      TPNDFactory::AddBasePolygon(doc, {InspectorMM(9), InspectorMM(11), InspectorMM(29), InspectorMM(13), InspectorMM(19), InspectorMM(31)}),
      TPNDFactory::AddBaseCircle(doc, InspectorMM(50), InspectorMM(30), InspectorMM(9)),
      TPNDFactory::AddBaseEllipse(doc, InspectorMM(52), InspectorMM(31), InspectorMM(14), InspectorMM(6)),
      TPNDFactory::AddBaseText(doc, InspectorMM(11), InspectorMM(12)),
      TPNDFactory::AddBaseParagraph(doc, InspectorMM(12), InspectorMM(13), InspectorMM(36), InspectorMM(18)),
      TPNDFactory::AddBaseBarcode(doc, InspectorMM(13), InspectorMM(14), "PONDARI-7", TQZLBarType::btCODE128B),
      TPNDFactory::AddBasePDF417(doc, InspectorMM(14), InspectorMM(15), "pdf 417"),
      TPNDFactory::AddBaseDataMatrix(doc, InspectorMM(15), InspectorMM(16), "matrix"),
      TPNDFactory::AddBaseQRCode(doc, InspectorMM(16), InspectorMM(17), "qr code"),
      &TPNDBaseItem::Create<TPNDImage>(doc, false),
      &flow,
      TPNDFactory::AddBaseLink(doc, point.InID(), flow.InID(), 1, 2, TQZLinkType::ltStepLineTwoPto),
      TPNDFactory::AddBaseTable(doc, InspectorMM(17), InspectorMM(18), InspectorMM(50), InspectorMM(24)),
      TPNDFactory::AddBasePolyText(doc, InspectorMM(18), InspectorMM(19)),
      TPNDFactory::AddBaseRank(doc, InspectorMM(19), InspectorMM(20), InspectorMM(30), InspectorMM(8)),
      TPNDFactory::AddBaseNutriScore(doc, InspectorMM(20), InspectorMM(21), InspectorMM(40), InspectorMM(20)),
      TPNDFactory::AddBaseLevel(doc, InspectorMM(70), InspectorMM(20), InspectorMM(11)),
      &TPNDBaseItem::Create<TPNDSymbol>(doc, false),
      TPNDFactory::AddBaseBezier(doc, {InspectorMM(21), InspectorMM(22), InspectorMM(31), InspectorMM(42), InspectorMM(41), InspectorMM(12), InspectorMM(51), InspectorMM(32)}),
      TPNDFactory::AddBaseDim(doc, InspectorMM(22), InspectorMM(40), InspectorMM(62), InspectorMM(40), InspectorMM(42), InspectorMM(50)),
      TPNDFactory::AddBaseSector(doc, InspectorMM(75), InspectorMM(35), InspectorMM(13), 20, 110),
      TPNDFactory::AddBasePackage(doc, InspectorMM(23), InspectorMM(24), InspectorMM(40), InspectorMM(25)),
      TPNDFactory::AddBaseRichText(doc, InspectorMM(24), InspectorMM(25), InspectorMM(38), InspectorMM(16)),
  };
  // The image and the symbol come from Create, which is given no coordinates, so their base points
  // are set by hand. The image runs from (60, 5) to (90, 25), 30 by 20 mm. CalcBounds has to
  // follow the last SetBase, as the bounds depend on the points. Both entries are addresses of
  // references, so they can be used ahead of the null check in the loop.
  items[15]->SetBase(1, InspectorMM(60), InspectorMM(5));
  items[15]->SetBase(2, InspectorMM(90), InspectorMM(25));
  items[15]->CalcBounds();
  items[23]->SetBase(1, InspectorMM(80), InspectorMM(50));
  items[23]->CalcBounds();
  for (size_t i = 0; i < items.size(); ++i) {
    // Abort works in every build type, unlike an assert, and needs no test framework, so the fuzz
    // target can use this header too.
    if (items[i] == nullptr) std::abort();  // a kind the factory no longer builds this way
    SetCommonProperties(*items[i], layer, static_cast<int>(i));
  }
  // These texts come after the loop, since SetCommonProperties would otherwise replace them with
  // its shared text wherever the item has the text facet.
  static_cast<TPNDText*>(items[9])->SetText("Price tag");
  static_cast<TPNDParagraph*>(items[10])->SetText("A paragraph\nof two lines");
  static_cast<TPNDRichText*>(items[28])->SetText("<b>Bold</b> and <i>italic</i>");
  static_cast<TPNDNutriScore*>(items[21])->SetValChar(3);
  static_cast<TPNDNutriScore*>(items[21])->SetNutriType(TQZLNutriType::ntStyle2);
  static_cast<TPNDPackage*>(items[27])->SetDataValue("w: 120\nl: 80\nh: 40,5");
}

// Each kind's own properties, as its item-specific rows show them: distinct values within the
// setters' limits, none a default. Lengths in millimetres on a millimetre label.
inline void SetKindProperties(TPNDBaseLabel& doc) {
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    TPNDBaseItem& item = doc.ItemAt(i);
    // Kept outside the chain below, so an item with line ends still reaches the branch of its own
    // kind. Where both set the same property, the later branch wins.
    if (auto* term = dynamic_cast<IQZLSTerm*>(&item)) {
      term->SetFromType(TQZLTermType::ttArrow);
      term->SetToType(TQZLTermType::ttFillSquare);
      term->SetFromColor(0xFF0A0B0C);
      term->SetToColor(0xC0D0E0F0);
    }
    // From here on the first matching branch is the only one taken. A branch for a class derived
    // from one already listed must go before its base, or it is never reached. Items that match no
    // branch keep what they had.
    if (auto* code = dynamic_cast<TPNDBaseBarcode*>(&item)) {
      // Plain ASCII comes through the conversion unchanged. The last digit differs from the
      // barcode that BuildEveryKind creates.
      code->SetBarCode(Utf8ToWin1252("PONDARI-8"));
      code->SetBarWidth(0.33f);
      code->SetBarHeight(12.5f);
      code->SetFontHeight(3.25f);
      code->SetBarWidthFactor(2.5f);
      code->SetShowNumber(false);
      code->SetChecksum(true);
      code->SetFontName("Courier New");
      code->SetHorzAlign(TQZLHorzAlign::haCenter);
    } else if (auto* code2d = dynamic_cast<TPNDBase2DCode*>(&item)) {
      // Without a ratio the two module sizes stay apart; then a ratio of the kind's own.
      const float step = 0.1f * static_cast<float>(Ord(item.ItemType()) - Ord(TQZLItemType::itPDF417));
      code2d->SetRatio(0);
      // The step is 0 for PDF417 and grows by 0.1 with each type code after it. A kind one code
      // later gets width 0.45, height 1.15 and ratio 2.1, so no two of these kinds share their
      // sizes.
      code2d->SetBarWidth(0.35f + step);
      code2d->SetBarHeight(1.05f + step);
      code2d->SetRatio(2 + step);
      if (auto* pdf = dynamic_cast<TPNDBasePDF417*>(&item)) {
        pdf->SetRowCount(12);
        pdf->SetColCount(4);
        pdf->SetTruncated(true);
      }
      // Letters beyond ASCII show the 8-bit code's conversion back to UTF-8.
      if (auto* matrix = dynamic_cast<TPNDBaseDataMatrix*>(&item))
        matrix->SetCode(Utf8ToWin1252("Gr\xC3\xB6\xC3\x9F" "e 5"));
    } else if (auto* image = dynamic_cast<TPNDBaseImage*>(&item)) {
      // Flags are inverted where the code does not assume their default, so the result differs
      // from whatever was there. The price is that a second call on the same document turns them
      // back.
      image->SetAspectRatio(!image->GetAspectRatio());
      image->SetEmbeded(!image->GetEmbeded());
      image->SetFilter(TQZLImgFilter::ifGrayScale);
      image->SetFrame(TQZLFrame::pfCircle);
      image->SetRadio(4.5f);
      image->SetPadding(2.25f);
    } else if (auto* link = dynamic_cast<TPNDBaseLink*>(&item)) {
      link->SetFromType(TQZLTermType::ttFillArrow);
      link->SetToType(TQZLTermType::ttCircle);
      link->SetFromColor(0xFF112233);
      link->SetToColor(0x80445566);
    } else if (auto* table = dynamic_cast<TPNDBaseTable*>(&item)) {
      table->SetDetail("Lines");
      table->SetGridType(TPNDGrid::gtHorz);
      table->SetFixedSize(true);
      table->SetGridWidth(0.3f);
      table->SetGridColor(0xFF335577);
      // Title returns a reference, so the setters change the table's own title in place. Its font,
      // heights and colours differ from those in SetCommonProperties, which shows up a title row
      // that reads the table's value.
      TPNDBaseTitle& title = table->Title();
      title.SetText("Order");
      title.SetFontName("Georgia");
      title.SetVisible(true);
      title.SetFillBackground(false);
      title.SetBold(true);
      title.SetItalic(false);
      title.SetUnderline(true);
      title.SetFontColor(0xFF445566);
      title.SetBackColor(0x80D0E0F0);
      title.SetHeight(7.5f);
      title.SetFontHeight(3.75f);
    } else if (auto* poly = dynamic_cast<TPNDBasePoly*>(&item)) {
      poly->SetPolyType(TQZLPolyType::poQR);
      poly->SetBarWidth(0.42f);
      poly->SetBarHeight(2.4f);
      poly->SetBarWidthFactor(1.5f);
      poly->SetCodeType(TQZLBarType::btCODE39);
      poly->SetShowNumber(!poly->GetShowNumber());
      poly->SetChecksum(!poly->Checksum());
      poly->SetData("#Orders");
    } else if (auto* rank = dynamic_cast<TPNDBaseRank*>(&item)) {
      rank->SetGap(1.5f);
      rank->SetRankType(TQZLRankType::rtStar);
      rank->SetEmptyColor(0x80A0B0C0);
      // The maximum goes before the position, so that 4 is set against the new limit of 7 and not
      // against the earlier one.
      rank->SetMaximum(7);
      rank->SetPosition(4);
      rank->SetDrawEmpty(!rank->DrawEmpty());
      rank->SetRankPos(TQZLRankPos::rpVertRight);
    } else if (auto* level = dynamic_cast<TPNDBaseLevel*>(&item)) {
      level->SetValueColor(0xFF00AA55);
      level->SetAngleGap(45);
      // Same order as for the rank: 120 is set once the maximum is 250.
      level->SetMaximum(250);
      level->SetValue(120);
      level->SetLevelType(TQZLLevelType::ltRadialVert);
    } else if (auto* nutri = dynamic_cast<TPNDBaseNutri*>(&item)) {
      nutri->SetTitle("Score");
      nutri->SetMargin(1.5f);
      nutri->SetGap(0.5f);
      nutri->SetGapValue(0.75f);
      nutri->SetInnerRadio(1.25f);
      nutri->SetValueColor(0xFF010203);
      nutri->SetTitleColor(0xFF040506);
      nutri->SetCharColor(0xFF070809);
      // The product wraps at 32 bits, which is well defined for unsigned values. Grade 0 gets
      // 0xFF101010, grade 1 0xFE202020 and grade 4 0xFB505050, so the alpha drops by one per grade
      // while the other bytes rise, and all five colours stay distinct.
      for (int grade = 0; grade < 5; ++grade) nutri->SetLetterColor(grade, 0xFF101010u * (grade + 1));
      nutri->SetShowTitle(!nutri->ShowTitle());
      nutri->SetBlackWhite(true);
    } else if (auto* arrow = dynamic_cast<TPNDBaseArrowLine*>(&item)) {
      arrow->SetTextPos(TQZLTextPos::tpBelow);
      arrow->SetTextMeasure(true);
    } else if (auto* symbol = dynamic_cast<TPNDBaseSymbol*>(&item)) {
      // An angle of 30 is no quarter turn, so it cannot be confused with the ag90 that the angle
      // facet receives.
      symbol->SetAngle(30);
      symbol->SetScale(1.5f);
    } else if (auto* dim = dynamic_cast<TPNDBaseDim*>(&item)) {
      dim->SetText("Gap");
      dim->SetTextMeasure(!dim->GetTextMeasure());
    } else if (auto* package = dynamic_cast<TPNDBasePackage*>(&item)) {
      package->SetNameWidth("W");
      package->SetNameLength("L");
      package->SetNameHeight("H");
      package->SetFontColor(0xFF332211);
      package->SetBoxColor(0xFF223344);
      package->SetStyle(TQZLPackageStyle::poSolidDim);
      package->SetFormat("0.0");
      package->SetFontHeightSize(2.5f);
      package->SetFontHeightBox(3.5f);
    }
  }
}

}  // namespace pnd::test
