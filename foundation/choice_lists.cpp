/*
 * Turns two enumerations into display text: a fill type into a one-character marker, and a list
 * kind into the entries offered for it. MakeSymFillName takes its marker from SymFillMarker, so
 * the characters are defined in one place. FillPropList picks a case, gathers the entries through
 * two helpers, one for fixed literals and one for catalogue ids, and then hands the finished
 * vector to the caller. An entry carries no value of its own, only its position, so inserting or
 * reordering entries changes which enumeration value a text stands for.
 */
#include "foundation/choice_lists.h"

#include <initializer_list>
#include <utility>

#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

// Fixed entries that are not translated.
void AddLiterals(std::vector<std::string>& out, std::initializer_list<std::string_view> texts) {
  // The std::string constructor that takes a string_view is explicit, so push_back(text) would not
  // compile here.
  for (const std::string_view text : texts) out.emplace_back(text);
}

// Entries looked up in the catalogue's list texts.
void AddListTexts(std::vector<std::string>& out, std::initializer_list<std::string_view> ids) {
  for (const std::string_view id : ids) out.push_back(TPNDMsg::GetListValue(id));
}

}  // namespace

// The views returned point at string literals and stay valid for the whole run. There is no
// default label, so a compiler can warn when a new enumerator has no case.
std::string_view SymFillMarker(TQZLFillType aType) {
  switch (aType) {
    case TQZLFillType::ftField: return "~";
    case TQZLFillType::ftCounter:
    case TQZLFillType::ftFieldCount:
    case TQZLFillType::ftJsonCount:
    case TQZLFillType::ftCsvCount: return "@";
    case TQZLFillType::ftJson: return "{";
    case TQZLFillType::ftCsv: return "^";
    case TQZLFillType::ftAsk: return "?";
    case TQZLFillType::ftList: return "=";
    case TQZLFillType::ftNone:
    case TQZLFillType::ftImg64: break;
  }
  // Reached through the break above and by values outside the enumeration.
  return {};
}

// No separator is put between the two: "Price" with ftField gives "~Price", and with ftNone the
// empty marker leaves "Price".
std::string MakeSymFillName(std::string_view aName, TQZLFillType aType) {
  std::string result(SymFillMarker(aType));
  result.append(aName);
  return result;
}

void FillPropList(TQZListProp aList, std::vector<std::string>& aStrings) {
  // Built aside and moved in at the end, so the caller's list changes in one step.
  std::vector<std::string> items;
  switch (aList) {
    case TQZListProp::lpFrame:
      AddListTexts(items, {"None", "Rectangle", "Circle", "CropCircle"});
      break;
    case TQZListProp::lpLine:
      // One picture per TQZLineType, each twelve characters wide.
      AddLiterals(items, {"____________", ". . . . . . ", "_ _ _ _ _ _ ", "__ __ __ __ ",
                          "_  _  _  _  ", "__  __  __  ", "___ ___ ___ ", "___   ___   ",
                          "____ ____ __", "____  ____  ", "____    ____", "____ _ ____ "});
      break;
    case TQZListProp::lpBarcode:
      AddLiterals(items, {"EAN13", "EAN8", "UPCA", "UPCE0", "CODE39", "CODE39EX", "CODE93",
                          "CODE93EX", "CODABAR", "EAN128A", "EAN128B", "EAN128C", "EAN128AUTO",
                          "CODE128A", "CODE128B", "CODE128C", "CODE128AUTO", "INTER_25",
                          "INDUS_25", "MATRIX_25", "CODE11", "MSI", "POSTNET"});
      break;
    case TQZListProp::lpTerm:
      AddListTexts(items, {"None", "Circle", "FilledCircle", "Arrow", "FilledArrow", "Square",
                           "FilledSquare", "Rhombus", "FilledRhombus", "DiagonalLeft",
                           "DiagonalRight", "Cross"});
      break;
    case TQZListProp::lpRank:
      AddListTexts(items, {"Square", "Circle", "Star", "Rhombus"});
      break;
    case TQZListProp::lpRankPos:
      AddListTexts(items, {"HorzLeft", "HorzRight", "VertLeft", "VertRight"});
      break;
    // The index is the number of quarter turns: index 2 is the 180 entry.
    case TQZListProp::lpAngle:
      // The sign after each number is the masculine ordinal U+00BA, as the angle list always
      // showed it (not the degree sign U+00B0).
      AddLiterals(items, {"0\xC2\xBA", "90\xC2\xBA", "180\xC2\xBA", "270\xC2\xBA"});
      break;
    case TQZListProp::lpFilterImg:
      AddListTexts(items, {"None", "GrayScale", "BlackWhite"});
      break;
    case TQZListProp::lpGridType:
      AddListTexts(items, {"None", "Vertical", "Horizontal", "Both"});
      break;
    case TQZListProp::lpPolyText:
      AddListTexts(items, {"Text", "Barcode", "QR", "DataMatrix"});
      break;
    case TQZListProp::lpLevel:
      AddListTexts(items, {"HorizontalFluid", "VerticalFluid", "HorizontalRadial", "VerticalRadial"});
      break;
    case TQZListProp::lpTextPos:
      // TQZLTextPos order: four positions along the line (property texts), then the two fixed
      // directions (list texts).
      for (const std::string_view id : {"Above", "Below", "Middle", "MiddleRemove"}) {
        items.push_back(TPNDMsg::GetPropValue(id));
      }
      // Appended after the loop, so these two take the indexes 4 and 5.
      AddListTexts(items, {"Horizontal", "Vertical"});
      break;
    case TQZListProp::lpNutriVal:
      AddLiterals(items, {"A", "B", "C", "D", "E"});
      break;
    case TQZListProp::lpNutriType:
      AddListTexts(items, {"Style1", "Style2"});
      break;
    case TQZListProp::lpBoxStyle:
      AddListTexts(items, {"WireFrameNoDim", "WireFrameDim", "SolidNoDim", "SolidDim", "PartDrill",
                           "PartDrillDim"});
      break;
    // These kinds add nothing, so the assignment at the end empties the caller's vector instead of
    // leaving old entries in it.
    case TQZListProp::lpLayer:
    case TQZListProp::lpFont:
    case TQZListProp::lpField:
    case TQZListProp::lpFieldImg:
    case TQZListProp::lpFieldInt:
    case TQZListProp::lpFieldNum:
    case TQZListProp::lpFieldTxt:
    case TQZListProp::lpMasterDetail:
    case TQZListProp::lpDetail:
    case TQZListProp::lpDimStyle:
      break;
  }
  // Replaces the old content, never appends to it. If a lookup or an allocation above throws, this
  // line is not reached and aStrings stays as it was.
  aStrings = std::move(items);
}

}  // namespace pnd
