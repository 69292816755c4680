#include "foundation/records.h"

namespace pnd {

void TQZLRef::Reset(bool aDraw) {
  bX = bY = lbX = lbY = -1;
  pX = pY = lpX = lpY = -1;
  fType = TQZRefType::rtyRect;
  drawed = false;
  link = false;
  if (aDraw) draw = false;
}

void TQZLRef::FindRef(TQZRefType aType) {
  if (bX != lbX || bY != lbY) {
    lbX = bX;
    lbY = bY;
    draw = true;
  }
  fType = aType;
  link = true;
}

void TQZLRef::SetLast() {
  lpX = pX;
  lpY = pY;
  oType = fType;
  drawed = true;
}

void TQZLink::Reset(bool aDraw, bool aIni) {
  ID = 0;
  bX = -1;
  bY = -1;
  if (aIni) PosFrom = PosTo = -1;
  if (aDraw) draw = false;
}

void TQZLink::SetPos(int16_t aValue) {
  if (PosFrom == -1) PosFrom = aValue;
  else PosTo = aValue;
}

void TQZLDrawConf::Ini(TAlphaColor aFColor, TAlphaColor aBColor, bool aFill, TQZLineType aLineT, float aPWidth) {
  fFColor = aFColor;
  fBColor = aBColor;
  fFill = aFill;
  fLinType = aLineT;
  fPenWidth = aPWidth;
  fRound = fScalePen = fPath = fIniPath = false;
}

void TQZLDrawConf::IniFont(TAlphaColor aFontColor, bool aBold, bool aItalic, bool aUnderline,
                           const std::string& aFont, float aFontheight, float aFontScale) {
  fFontColor = aFontColor;
  fBold = aBold;
  fItalic = aItalic;
  fUnderline = aUnderline;
  fFontName = aFont;
  fFontHeight = aFontheight;
  fFontScale = aFontScale;
}

}  // namespace pnd
