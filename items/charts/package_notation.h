// The part notation of packaging drawings: a short text, one variable a line ("name: value"),
// that gives the real sizes of a box or of a flat wooden part (w, l, h), the f flag and, for a
// flat part, its drill points (d) and slots (s). Numbers are read without the locale: "." is the
// decimal point, and a comma inside a single size is read as one too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"

namespace pnd {

// Every error of the notation; the message is all it carries.
class EWoodNotationError : public EPondari {
 public:
  using EPondari::EPondari;
};

// A drill hole: X is already mirrored against the part's width, Y follows the f flag.
struct TDrillPoint {
  std::string Name;
  double X = 0, Y = 0, Diameter = 0, Depth = 0;
};

// A slot between two ends (X mirrored, both coordinates lowered to the part's width and length).
struct TSlot {
  std::string Name;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Diameter = 0, Depth = 0;
};

// What a notation describes: the three sizes, the f flag and the holes and slots in line order.
struct TPackagePart {
  float Width = 0, Length = 0, Height = 0;
  bool IsF1 = false;
  std::vector<TDrillPoint> DrillPoints;
  std::vector<TSlot> Slots;
};

// Reads aText into aPart. The holes and slots are emptied first; a text of blanks and line breaks
// stops there and keeps the sizes and the flag. Otherwise the sizes and the flag start from 0 and
// False and each line sets what it names, in order; in a drill style a height line is ignored and
// the height ends 0, in a box style d and s lines are refused. On an EWoodNotationError the holes
// and slots stay empty and the sizes and the flag hold what the lines before the failing one set.
void ParsePartNotation(std::string_view aText, bool aDrillStyle, TPackagePart& aPart);

}  // namespace pnd
