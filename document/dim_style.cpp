#include "document/dim_style.h"

#include <memory>

#include "document/base_label.h"
#include "foundation/message_catalogue.h"

namespace pnd {

TPNDDimStyle::TPNDDimStyle(TPNDBaseLabel& aOwner, std::string aName) : fOwner(&aOwner), fName(std::move(aName)) {
  SetDefaults();
}

TPNDDimStyle& TPNDDimStyle::Create(TPNDBaseLabel& aOwner, bool addID) {
  std::unique_ptr<TPNDDimStyle> style(new TPNDDimStyle(aOwner, TPNDMsg::GetPropValue("Default")));
  TPNDDimStyle& result = aOwner.AdoptDimStyle(std::move(style));
  if (addID) result.NewID();
  return result;
}

TPNDDimStyle& TPNDDimStyle::Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                                   TAlphaColor bColor, bool addID, bool setActive) {
  std::unique_ptr<TPNDDimStyle> style(new TPNDDimStyle(aOwner, aName));
  style->fDimColor = aColor;
  style->fExtColor = aColor;
  style->fFillColor = bColor;
  TPNDDimStyle& result = aOwner.AdoptDimStyle(std::move(style));
  if (addID) result.NewID();
  if (setActive) aOwner.SetActiveDimStyleIndex(aOwner.DimStylesCount() - 1);
  return result;
}

void TPNDDimStyle::SetDefaults() {
  fDimColor = fFillColor = fExtColor = fHeadColor = 0xFF808080;
  fDimLineType = fExtLineType = TQZLineType::iiSolid;
  fHeadType = TQZLTermType::ttFillArrow;
  fHeadSize = 1500;
  fDimPenWidth = fExtPenWidth = 100;
  fArrowOpen = 8;
  fBold = fItalic = fUnderline = false;
  fTextPos = TQZLTextPos::tpAbove;
  fRadialStyle = TQZLRadialStyle::rs01;
  fFontName = "Arial";
  fFontHeight = 4000;
  fFontColor = 0xFF000000;
  fDimBreak = 0;
  fDimSpace = 5000;
  fExtGap = 1500;
  fExtSize = 5000;
  fFormat.clear();
  fSuffix.clear();
  fUnit = fOwner->Units();
  fAscent = fDescent = 0;
}

void TPNDDimStyle::NewID() {
  int32_t id = 1;
  for (int i = 0; i < fOwner->DimStylesCount(); ++i) {
    const TPNDDimStyle& other = fOwner->DimStyleAt(i);
    if (&other != this && other.fID >= id) id = other.fID + 1;
  }
  fID = static_cast<int16_t>(id);
}

}  // namespace pnd
