// Small records that carry editor state, connector ends, symbol drawing state, status texts,
// observer payloads, map data and barcode check results between the subsystems. Plain values;
// strings are their only managed members.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/txt_inf.h"

namespace pnd {

// Snap reference point of the interactive editor and the marker that shows it.
struct TQZLRef {
  int64_t bX = -1, bY = -1;    // the reference point found now, base points
  int64_t lbX = -1, lbY = -1;  // the one found last time
  int32_t pX = -1, pY = -1;    // device position of the marker to draw now
  int32_t lpX = -1, lpY = -1;  // device position of the marker drawn last
  TQZRefType fType = TQZRefType::rtyRect;  // marker shape for the current reference
  TQZRefType oType = TQZRefType::rtyRect;  // marker shape drawn last
  bool draw = false;    // a marker is to be drawn
  bool drawed = false;  // a marker is on screen
  bool link = false;    // a reference point was found

  // Forgets the positions; the draw request is cleared only with aDraw. oType stays.
  void Reset(bool aDraw);
  // Records a found reference; a new position raises the draw request.
  void FindRef(TQZRefType aType);
  // The marker to draw is the one already drawn.
  bool SamePoint() const { return lpX != -1 && lpX == pX && lpY == pY; }
  // Called after a marker was drawn.
  void SetLast();
};

// One end of a connector.
struct TQZLink {
  int32_t ID = 0;          // internal number of the target item (0: none)
  int16_t PosFrom = -1;    // connection point where the connector starts (-1: none)
  int16_t PosTo = -1;      // connection point where it ends (-1: none)
  int32_t bX = -1, bY = -1;  // the hit connection point in base points (-1: none)
  int32_t sX = 0, sY = 0;  // a second position pair of the end
  bool draw = false;       // a connection point was hit and is to be marked
  TQZLinkType aType = TQZLinkType::ltDirLine;

  void Reset(bool aDraw, bool aIni);
  // The first position fills PosFrom; every later one PosTo.
  void SetPos(int16_t aValue);
};

// Pen, fill and font state while a symbol definition is painted.
struct TQZLDrawConf {
  TAlphaColor fFColor = 0xFF000000;
  TAlphaColor fBColor = 0xFFFFFFFF;
  TAlphaColor fFontColor = 0xFF000000;
  bool fFill = true;
  bool fRound = false;
  bool fScalePen = false;
  TQZLineType fLinType = TQZLineType::iiSolid;
  float fPenWidth = 0.1f;
  std::string fFontName = "Arial";
  bool fBold = false;
  bool fItalic = false;
  bool fUnderline = false;
  float fFontHeight = 5.0f;
  float fFontScale = 1.0f;
  bool fPath = false;
  bool fIniPath = false;

  void Reset() { *this = TQZLDrawConf{}; }
  // Pen and fill; the font fields keep their values.
  void Ini(TAlphaColor aFColor, TAlphaColor aBColor, bool aFill, TQZLineType aLineT, float aPWidth);
  // Font; the pen fields keep their values.
  void IniFont(TAlphaColor aFontColor, bool aBold, bool aItalic, bool aUnderline, const std::string& aFont,
               float aFontheight, float aFontScale);
};

// Status texts of the editor's current action and picking state.
struct TQZLSInfo {
  std::string aAction;
  std::string sState;
};

// Payload of an observer notification; which fields a change kind fills is the document's rule.
struct TQZChangeValue {
  int64_t fInt1 = 0;
  int64_t fInt2 = 0;
  float fSing = 0;
  bool fBool = false;
  std::string fStr;
  bool operator==(const TQZChangeValue&) const = default;
};

// Geographic centre of a map background (WGS84 degrees, UTM metres).
struct TQZLCoordinate {
  double Lat = 0;
  double Lon = 0;
  int32_t UTM_Zone = 0;
  double UTM_X = 0;
  double UTM_Y = 0;
};

// One web-map tile to fetch and its pixel offset in the composed image.
struct TQZLTileInfo {
  std::string URL;
  int32_t X = 0;
  int32_t Y = 0;
};

// One WMS request.
struct TQZLWMSInfo {
  std::string URL;
  std::string BBox;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Check-digit input and result of the barcode engine (8-bit code strings).
struct TDigitControl {
  std::string Code;
  std::string DC;
};

// A clicked point of the interactive editor.
struct TQZLPickPoint {
  int64_t bX = -1, bY = -1;   // base points
  int32_t iX = -1, iY = -1;   // device pixels
  float sX = -1.0f, sY = -1.0f;  // device position as Single
  void ResetPickPoint() { *this = TQZLPickPoint{}; }
};

}  // namespace pnd
