// The apply side of the property inspector: TPNDBaseLabel::UpdateProp, the one table of the edits
// it applies, the rows that every item (base) or an interface (facet) answers, the rows of the
// area items' own class, and the undo step of an edit whose setters record none.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/command_base.h"
#include "document/commands.h"
#include "document/item_2d.h"
#include "document/update_guard.h"
#include "editing/edit_action.h"
#include "editing/inspector_edit.h"
#include "editing/json_utils.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/interfaces.h"
#include "foundation/json_values.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

using json = nlohmann::ordered_json;
using Op = TInspectorOp;
using P = TQZLInsProp;
using B = TQZLInsTypeBase;
using T = TQZLInsType;

namespace {

using TAccess = TInspectorAccess;
using TKey = TInspectorKey;
using TAnswer = TInspectorAnswer;
using TLink = TInspectorLink;
using TRow = TInspectorRow;

// Runs the conversion for its refusal alone and drops the result, so a bad ordinal throws before
// an item is touched. ApplyCommon converts the same byte again when it calls the setter.
template <typename E>
void CheckEnum(const TInspectorEdit& aEdit, const TPNDBaseLabel&) {
  (void)EnumFromOrdinal<E>(aEdit.Byte());
}

// GetLayer gives the first layer for every position outside the list; below -1 the list's index
// error stands.
void CheckLayer(const TInspectorEdit& aEdit, const TPNDBaseLabel&) {
  if (aEdit.Int() < -1) throw EArgumentOutOfRangeException("Argument out of range");
}

// The document hands a dimension no style for a position outside its list: refused.
void CheckDimStyle(const TInspectorEdit& aEdit, const TPNDBaseLabel& aDoc) {
  if (aEdit.Int() < 0 || aEdit.Int() >= aDoc.DimStylesCount()) throw EArgumentOutOfRangeException("Argument out of range");
}

constexpr int8_t kAny = TInspectorRow::kAnyProp;
constexpr int32_t kAnyLo = TInspectorRow::kAnyLo;
constexpr int32_t kAnyHi = TInspectorRow::kAnyHi;

constexpr int8_t K1 = 1, K2 = 2;
// Both enums are squeezed into one byte column, so the same number can name a group in each; the
// K1 or K2 in front tells them apart. A group value above 255 would be cut and match the wrong
// row.
constexpr uint8_t G(B g) { return static_cast<uint8_t>(g); }
constexpr uint8_t G(T g) { return static_cast<uint8_t>(g); }
constexpr int8_t E(P p) { return static_cast<int8_t>(p); }

using A = TAccess;
using Key = TKey;
// RB rows leave the answer to the code that applies the edit, which reads the value back after the
// setter and so shows any limit the item put on it. AS rows have UpdateProp copy the request's
// value.
constexpr TAnswer RB = TAnswer::ReadBack;
constexpr TAnswer AS = TAnswer::AsSent;

// The edits. Rows are found by kind, group, editor kind and position; the first that matches wins.
const TRow kRows[] = {
    // ---- Common groups ----
    {K1, G(B::iyID), kAny, kAnyLo, kAnyHi, Op::ID, A::Base, Key::Txt, RB},
    {K1, G(B::iyLayer), kAny, kAnyLo, kAnyHi, Op::Layer, A::Base, Key::Int, AS, TLink::None, CheckLayer},
    {K1, G(B::iyFont), E(P::ipFloat), 1, 1, Op::FontHeight, A::Facet, Key::Ext, RB},
    {K1, G(B::iyFont), E(P::ipFloat), 2, 3, Op::FontSecond, A::Facet, Key::Ext, RB},
    {K1, G(B::iyFont), E(P::ipFloat), 4, 4, Op::FlowInterline, A::Class, Key::Ext, RB},
    {K1, G(B::iyFont), E(P::ipColor), kAnyLo, kAnyHi, Op::FontColor, A::Facet, Key::I64, AS},
    {K1, G(B::iyFont), E(P::ipBool), 4, 6, Op::FontStyle, A::Facet, Key::Bol, AS},
    {K1, G(B::iyFont), E(P::ipList), 1, 1, Op::FontName, A::Facet, Key::Txt, RB},
    {K1, G(B::iyFont), E(P::ipList), 3, 3, Op::ParaAngle, A::Class, Key::Int, RB, TLink::None, CheckEnum<TQZLAngle>},
    {K1, G(B::iy1D), E(P::ipFloat), 1, 2, Op::PointOne, A::Base, Key::Ext, RB},
    {K1, G(B::iy1D), E(P::ipColor), kAnyLo, kAnyHi, Op::Color, A::Base, Key::I64, AS},
    {K1, G(B::iy2D), E(P::ipFloat), 3, 3, Op::ShapeRadio, A::ClassTest, Key::Ext, RB},
    {K1, G(B::iy2D), E(P::ipFloat), 4, 4, Op::Radio, A::Facet, Key::Ext, RB},
    {K1, G(B::iy2D), E(P::ipFloat), 10, 10, Op::RankGap, A::Class, Key::Ext, RB},
    {K1, G(B::iy2D), E(P::ipColor), kAnyLo, kAnyHi, Op::BackColor, A::Facet, Key::I64, AS},
    {K1, G(B::iy2D), E(P::ipBool), 2, 2, Op::Filled, A::Facet, Key::Bol, RB},
    {K1, G(B::iy2D), E(P::ipAlpha), 1, 1, Op::AreaBackAlpha, A::Class, Key::Int, RB},
    {K1, G(B::iy2D), E(P::ipAlpha), 2, 2, Op::TextBackAlpha, A::Class, Key::Int, RB},
    {K1, G(B::iyBack), E(P::ipColor), 1, 1, Op::BackColor, A::Facet, Key::I64, AS},
    {K1, G(B::iyBack), E(P::ipBool), 2, 2, Op::Filled, A::Facet, Key::Bol, RB},
    {K1, G(B::iyBack), E(P::ipAlpha), 1, 1, Op::AreaBackAlpha, A::Class, Key::Int, RB},
    {K1, G(B::iyBack), E(P::ipAlpha), 2, 2, Op::BackAlpha, A::Facet, Key::Int, RB},
    {K1, G(B::iyTwoPoint), E(P::ipFloat), 1, 4, Op::TwoPoint, A::Base, Key::Ext, RB, TLink::WidthHeight},
    {K1, G(B::iyTwoPoint), E(P::ipColor), kAnyLo, kAnyHi, Op::Color, A::Base, Key::I64, AS},
    {K1, G(B::iyPoint), E(P::ipFloat), 1, 2, Op::EditedPoint, A::Base, Key::Ext, RB},
    {K1, G(B::iyBorder), E(P::ipFloat), 1, 1, Op::PenWidth, A::Facet, Key::Ext, RB},
    {K1, G(B::iyBorder), E(P::ipFloat), 3, 3, Op::BorderRadio, A::Facet, Key::Ext, RB},
    {K1, G(B::iyBorder), E(P::ipFloat), 10, 10, Op::RankGap, A::Class, Key::Ext, RB},
    {K1, G(B::iyBorder), E(P::ipColor), kAnyLo, kAnyHi, Op::Color, A::Base, Key::I64, AS},
    {K1, G(B::iyBorder), E(P::ipList), 1, 1, Op::LineType, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLineType>},
    {K1, G(B::iyAngle), E(P::ipText), 1, 1, Op::SText, A::Facet, Key::Txt, RB},
    {K1, G(B::iyAngle), E(P::ipList), 1, 1, Op::Angle, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLAngle>},
    {K1, G(B::iyAngle), E(P::ipList), 6, 6, Op::NutriType, A::Class, Key::Int, RB, TLink::None, CheckEnum<TQZLNutriType>},
    {K1, G(B::iyData), E(P::ipText), 2, 2, Op::DataFormat, A::Facet, Key::Txt, RB},
    {K1, G(B::iyData), E(P::ipBool), 1, 2, Op::ParaHeights, A::Class, Key::Bol, RB},
    {K1, G(B::iyData), E(P::ipList), 1, 1, Op::DataField, A::Facet, Key::Txt, RB},
    {K1, G(B::iyData), E(P::ipList), 2, 2, Op::NutriValue, A::Class, Key::Int, RB},
    {K1, G(B::iyData), E(P::ipList), 10, 10, Op::Angle, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLAngle>},
    {K1, G(B::iyData), E(P::ipMemo), 14, 14, Op::PackageData, A::Class, Key::Txt, RB},
    {K1, G(B::iyRadio), E(P::ipFloat), 1, 1, Op::RadioRow, A::Facet, Key::Ext, RB},
    {K1, G(B::iyRadio), E(P::ipFloat), 2, 3, Op::EllipseRadio, A::Class, Key::Ext, RB},
    {K1, G(B::iyRadio), E(P::ipList), 10, 10, Op::Angle, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLAngle>},
    {K1, G(B::iyCenter), E(P::ipFloat), 1, 2, Op::Center, A::Facet, Key::Ext, RB},
    {K1, G(B::iyFrame), E(P::ipFloat), 2, 2, Op::FrameRadio, A::ClassTest, Key::Ext, RB},
    {K1, G(B::iyFrame), E(P::ipFloat), 3, 3, Op::FramePadding, A::ClassTest, Key::Ext, RB},
    {K1, G(B::iyFrame), E(P::ipColor), kAnyLo, kAnyHi, Op::FrameColor, A::Class, Key::I64, AS},
    {K1, G(B::iyFrame), E(P::ipAlpha), kAnyLo, kAnyHi, Op::FrameAlpha, A::Class, Key::Int, RB},
    {K1, G(B::iyFrame), E(P::ipList), kAnyLo, kAnyHi, Op::FrameList, A::ClassTest, Key::IntOrExt, RB, TLink::None,
     CheckEnum<TQZLFrame>},
    {K1, G(B::iyMemo), kAny, 1, 1, Op::ParaText, A::Class, Key::Txt, RB},
    {K1, G(B::iyMemo), kAny, 2, 2, Op::FlowText, A::Class, Key::Txt, RB},
    {K1, G(B::iyMemo), kAny, 3, 3, Op::PDF417Code, A::Class, Key::Txt, RB},
    {K1, G(B::iyMemo), kAny, 4, 4, Op::DataMatrixCode, A::Class, Key::Txt, RB},
    {K1, G(B::iyMemo), kAny, 5, 5, Op::QRCode, A::Class, Key::Txt, RB},
    {K1, G(B::iyPadding), E(P::ipFloat), 1, 2, Op::Padding, A::Facet, Key::Ext, RB},
    {K1, G(B::iyAlignHorz), kAny, 1, 1, Op::Align, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLHorzAlign>},
    {K1, G(B::iyAlignHorz), kAny, 2, 2, Op::Align, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLVertAlign>},
    {K1, G(B::iyAlignHorzVert), kAny, 1, 1, Op::Align, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLHorzAlign>},
    {K1, G(B::iyAlignHorzVert), kAny, 2, 2, Op::Align, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLVertAlign>},
    {K1, G(B::iySize), E(P::ipFloat), 1, 2, Op::TermSize, A::Facet, Key::Ext, RB},
    {K1, G(B::iyWidthHeight), E(P::ipFloat), 1, 2, Op::WidthHeight, A::Facet, Key::Ext, RB, TLink::TwoPoint},
    {K1, G(B::iyBackBarcode), E(P::ipColor), 1, 1, Op::Color, A::Base, Key::I64, AS},
    {K1, G(B::iyBackBarcode), E(P::ipColor), 2, 2, Op::BackColor, A::Facet, Key::I64, AS},
    {K1, G(B::iyBackBarcode), E(P::ipBool), 3, 3, Op::Filled, A::Facet, Key::Bol, RB},
    {K1, G(B::iyBackBarcode), E(P::ipAlpha), 1, 1, Op::AreaBackAlpha, A::Class, Key::Int, RB},
    {K1, G(B::iyBackBarcode), E(P::ipAlpha), 2, 2, Op::BackAlpha, A::Facet, Key::Int, RB},
    // ---- Item-specific groups ----
    {K2, G(T::iyDataImage), E(P::ipList), 2, 2, Op::ImageFilter, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLImgFilter>},
    {K2, G(T::iyBarcode), E(P::ipFloat), 1, 1, Op::BarcodeFontHeight, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 5, 6, Op::BarcodeBarSize, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 9, 9, Op::BarcodeFactor, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 10, 11, Op::PDF417BarSize, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 12, 12, Op::PDF417Ratio, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 13, 14, Op::DataMatrixBarSize, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 15, 15, Op::DataMatrixRatio, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 16, 17, Op::QRBarSize, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipFloat), 18, 18, Op::QRRatio, A::Class, Key::Ext, RB},
    {K2, G(T::iyBarcode), E(P::ipColor), 1, 1, Op::BarcodeColor, A::Class, Key::I64, AS},
    {K2, G(T::iyBarcode), E(P::ipColor), 2, 2, Op::BarcodeBackColor, A::Class, Key::I64, AS},
    {K2, G(T::iyBarcode), E(P::ipBool), 1, 1, Op::BarcodeShowNumber, A::Class, Key::Bol, RB},
    {K2, G(T::iyBarcode), E(P::ipBool), 2, 2, Op::BarcodeChecksum, A::Class, Key::Bol, RB},
    {K2, G(T::iyBarcode), E(P::ipBool), 3, 3, Op::BarcodeFilled, A::Class, Key::Bol, RB},
    {K2, G(T::iyBarcode), E(P::ipBool), 4, 4, Op::PDF417Truncated, A::Class, Key::Bol, RB},
    {K2, G(T::iyBarcode), E(P::ipInt), 4, 5, Op::PDF417Grid, A::Class, Key::Int, RB},
    {K2, G(T::iyBarcode), E(P::ipCode), kAnyLo, kAnyHi, Op::BarcodeCode, A::Class, Key::Txt, RB},
    {K2, G(T::iyBarcode), E(P::ipList), 1, 1, Op::BarcodeType, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLBarType>},
    {K2, G(T::iyBarcode), E(P::ipList), 2, 2, Op::BarcodeField, A::Class, Key::Txt, RB},
    {K2, G(T::iyBarcode), E(P::ipList), 3, 3, Op::BarcodeFontName, A::Class, Key::Txt, AS},
    {K2, G(T::iyBarcode), E(P::ipList), 8, 8, Op::Angle, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLAngle>},
    {K2, G(T::iyBarcode), E(P::ipMemo), 10, 10, Op::PDF417Code, A::Class, Key::Txt, RB},
    {K2, G(T::iyBarcode), E(P::ipMemo), 11, 11, Op::DataMatrixCode, A::Class, Key::Txt, RB},
    {K2, G(T::iyBarcode), E(P::ipMemo), 12, 12, Op::QRCode, A::Class, Key::Txt, RB},
    {K2, G(T::iyBarcode), E(P::ipAlignHorz), kAnyLo, kAnyHi, Op::BarcodeAlign, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLHorzAlign>},
    {K2, G(T::iyText), E(P::ipBool), 1, 2, Op::TextStyle, A::Class, Key::Bol, RB},
    {K2, G(T::iyImage), E(P::ipFloat), 6, 6, Op::ImageRadio, A::Class, Key::Ext, AS},
    {K2, G(T::iyImage), E(P::ipFloat), 7, 7, Op::ImagePadding, A::Class, Key::Ext, AS},
    {K2, G(T::iyImage), E(P::ipBool), 1, 1, Op::ImageAspect, A::Class, Key::Bol, RB},
    {K2, G(T::iyImage), E(P::ipBool), 2, 2, Op::ImageEmbeded, A::Class, Key::Bol, RB},
    {K2, G(T::iyImage), E(P::ipImage), kAnyLo, kAnyHi, Op::ImageFile, A::Class, Key::Txt, RB},
    {K2, G(T::iyImage), E(P::ipList), 3, 3, Op::ImageField, A::Class, Key::Txt, RB},
    {K2, G(T::iyImage), E(P::ipList), 4, 4, Op::ImageFilter, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLImgFilter>},
    {K2, G(T::iyImage), E(P::ipList), 5, 5, Op::ImageFrame, A::Class, Key::Int, RB, TLink::None, CheckEnum<TQZLFrame>},
    {K2, G(T::iyLink), E(P::ipColor), 1, 2, Op::LinkEndColor, A::Class, Key::I64, AS},
    {K2, G(T::iyLink), E(P::ipColor), 3, 4, Op::TermColor, A::Facet, Key::I64, AS},
    {K2, G(T::iyLink), E(P::ipList), 1, 2, Op::LinkEndType, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLTermType>},
    {K2, G(T::iyLink), E(P::ipList), 3, 4, Op::TermType, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLTermType>},
    {K2, G(T::iyTable), E(P::ipText), 1, 1, Op::TableTitleText, A::Class, Key::Txt, RB},
    {K2, G(T::iyTable), E(P::ipFloat), 1, 1, Op::TableTitleHeight, A::Class, Key::Ext, RB},
    {K2, G(T::iyTable), E(P::ipFloat), 2, 2, Op::TableTitleFontHeight, A::Class, Key::Ext, RB},
    {K2, G(T::iyTable), E(P::ipFloat), 3, 3, Op::TableGridWidth, A::Class, Key::Ext, RB},
    {K2, G(T::iyTable), E(P::ipFloat), 10, 11, Op::TablePadding, A::Class, Key::Ext, RB},
    {K2, G(T::iyTable), E(P::ipColor), 1, 1, Op::TableGridColor, A::Class, Key::I64, AS},
    {K2, G(T::iyTable), E(P::ipColor), 2, 2, Op::TableTitleBackColor, A::Class, Key::I64, AS},
    {K2, G(T::iyTable), E(P::ipColor), 3, 3, Op::TableTitleFontColor, A::Class, Key::I64, AS},
    {K2, G(T::iyTable), E(P::ipBool), 1, 1, Op::TableTitleVisible, A::Class, Key::Bol, RB},
    {K2, G(T::iyTable), E(P::ipBool), 2, 4, Op::TableTitleStyle, A::Class, Key::Bol, RB},
    {K2, G(T::iyTable), E(P::ipBool), 5, 5, Op::TableTitleFill, A::Class, Key::Bol, RB},
    {K2, G(T::iyTable), E(P::ipBool), 6, 6, Op::TableFixedSize, A::Class, Key::Bol, RB},
    {K2, G(T::iyTable), E(P::ipAlpha), 1, 1, Op::TableTitleAlpha, A::Class, Key::Int, RB},
    {K2, G(T::iyTable), E(P::ipList), 1, 1, Op::TableDetail, A::Class, Key::Txt, AS},
    {K2, G(T::iyTable), E(P::ipList), 2, 2, Op::TableTitleFontName, A::Class, Key::Txt, RB},
    {K2, G(T::iyTable), E(P::ipList), 5, 5, Op::TableGridType, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TPNDGrid>},
    {K2, G(T::iyPolyText), E(P::ipFloat), 5, 6, Op::PolyBarSize, A::Class, Key::Ext, RB},
    {K2, G(T::iyPolyText), E(P::ipFloat), 9, 9, Op::PolyFactor, A::Class, Key::Ext, RB},
    {K2, G(T::iyPolyText), E(P::ipBool), 1, 2, Op::PolyFlags, A::Class, Key::Bol, RB},
    {K2, G(T::iyPolyText), E(P::ipList), 1, 1, Op::PolyData, A::Class, Key::Txt, RB},
    {K2, G(T::iyPolyText), E(P::ipList), 2, 2, Op::PolyCodeType, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLBarType>},
    {K2, G(T::iyPolyText), E(P::ipList), 8, 8, Op::Angle, A::Facet, Key::Int, RB, TLink::None, CheckEnum<TQZLAngle>},
    {K2, G(T::iyPolyText), E(P::ipList), 10, 10, Op::PolyType, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLPolyType>},
    {K2, G(T::iyRank), E(P::ipFloat), 1, 2, Op::PointOne, A::Base, Key::Ext, RB},
    {K2, G(T::iyRank), E(P::ipColor), kAnyLo, kAnyHi, Op::RankEmptyColor, A::Class, Key::I64, AS},
    {K2, G(T::iyRank), E(P::ipBool), 3, 3, Op::RankDrawEmpty, A::Class, Key::Bol, RB},
    {K2, G(T::iyRank), E(P::ipInt), 4, 4, Op::RankMaximum, A::Class, Key::Int, RB},
    {K2, G(T::iyRank), E(P::ipInt), 5, 5, Op::RankPosition, A::Class, Key::Int, RB},
    {K2, G(T::iyRank), E(P::ipAlpha), kAnyLo, kAnyHi, Op::RankEmptyAlpha, A::Class, Key::Int, RB},
    {K2, G(T::iyRank), E(P::ipList), 6, 6, Op::RankType, A::Class, Key::Int, RB, TLink::None, CheckEnum<TQZLRankType>},
    {K2, G(T::iyRank), E(P::ipList), 7, 7, Op::RankField, A::Class, Key::Txt, RB},
    {K2, G(T::iyRank), E(P::ipList), 8, 8, Op::RankPos, A::Class, Key::Int, RB, TLink::None, CheckEnum<TQZLRankPos>},
    {K2, G(T::iyLevel), E(P::ipText), 1, 1, Op::SText, A::Facet, Key::Txt, RB},
    {K2, G(T::iyLevel), E(P::ipFloat), 1, 2, Op::PointOne, A::Base, Key::Ext, RB},
    {K2, G(T::iyLevel), E(P::ipFloat), 3, 3, Op::LevelAngleGap, A::Class, Key::Ext, RB},
    {K2, G(T::iyLevel), E(P::ipFloat), 4, 4, Op::LevelMaximum, A::Class, Key::Ext, RB},
    {K2, G(T::iyLevel), E(P::ipFloat), 5, 5, Op::LevelValue, A::Class, Key::Ext, RB},
    {K2, G(T::iyLevel), E(P::ipColor), kAnyLo, kAnyHi, Op::LevelValueColor, A::Class, Key::I64, AS},
    {K2, G(T::iyLevel), E(P::ipBool), 1, 1, Op::LevelFilled, A::Class, Key::Bol, RB},
    {K2, G(T::iyLevel), E(P::ipAlpha), kAnyLo, kAnyHi, Op::LevelValueAlpha, A::Class, Key::Int, RB},
    {K2, G(T::iyLevel), E(P::ipList), 6, 6, Op::LevelType, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLLevelType>},
    {K2, G(T::iyNutriScore), E(P::ipText), 1, 1, Op::NutriTitle, A::Class, Key::Txt, RB},
    {K2, G(T::iyNutriScore), E(P::ipFloat), 1, 3, Op::NutriSizes, A::Class, Key::Ext, RB},
    {K2, G(T::iyNutriScore), E(P::ipFloat), 4, 4, Op::NutriInnerRadio, A::Class, Key::Ext, RB},
    {K2, G(T::iyNutriScore), E(P::ipColor), 1, 3, Op::NutriColors, A::Class, Key::I64, AS},
    {K2, G(T::iyNutriScore), E(P::ipColor), 5, 9, Op::NutriLetterColor, A::Class, Key::I64, AS},
    {K2, G(T::iyNutriScore), E(P::ipBool), 1, 2, Op::NutriFlags, A::Class, Key::Bol, RB},
    {K2, G(T::iyNutriScore), E(P::ipList), 1, 1, Op::NutriValue, A::Class, Key::Int, RB},
    {K2, G(T::iyArrowLine), E(P::ipText), 1, 1, Op::SText, A::Facet, Key::Txt, RB},
    {K2, G(T::iyArrowLine), E(P::ipBool), 1, 1, Op::ArrowTextMeasure, A::Class, Key::Bol, RB},
    {K2, G(T::iyArrowLine), E(P::ipList), 1, 1, Op::ArrowTextPos, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLTextPos>},
    {K2, G(T::iySymbol), E(P::ipFloat), 1, 1, Op::SymbolAngle, A::Class, Key::Ext, RB},
    {K2, G(T::iySymbol), E(P::ipFloat), 2, 2, Op::SymbolScale, A::Class, Key::Ext, RB},
    {K2, G(T::iySector), E(P::ipFloat), 1, 2, Op::SectorAngles, A::Class, Key::Ext, RB},
    {K2, G(T::iyDim), E(P::ipBool), 1, 1, Op::DimTextMeasure, A::Class, Key::Bol, RB},
    {K2, G(T::iyDim), E(P::ipText), 2, 2, Op::DimText, A::Class, Key::Txt, RB},
    {K2, G(T::iyDimStyle), E(P::ipList), 1, 1, Op::DimStyle, A::Class, Key::Int, AS, TLink::None, CheckDimStyle},
    {K2, G(T::iyPackage), E(P::ipText), 1, 3, Op::PackageNames, A::Class, Key::Txt, RB},
    {K2, G(T::iyPackage), E(P::ipText), 4, 4, Op::PackageFormat, A::Class, Key::Txt, RB},
    {K2, G(T::iyPackage), E(P::ipFloat), 1, 3, Op::PackageSizes, A::Class, Key::Ext, RB},
    {K2, G(T::iyPackage), E(P::ipFloat), 4, 5, Op::PackageFontHeights, A::Class, Key::Ext, RB},
    {K2, G(T::iyPackage), E(P::ipColor), 1, 2, Op::PackageColors, A::Class, Key::I64, AS},
    {K2, G(T::iyPackage), E(P::ipList), 1, 1, Op::PackageStyle, A::Class, Key::Int, RB, TLink::None,
     CheckEnum<TQZLPackageStyle>},
};

}  // namespace

// Gives code outside this file the table, whose name is local to it. The span stays valid for the
// life of the program, as kRows has static storage.
std::span<const TInspectorRow> InspectorRows() { return kRows; }

namespace {

const TRow* FindRow(TQZLInsProp aProp, int32_t aKind, int32_t aType, int32_t aPos) {
  // Kinds other than 1 and 2 have no rows, so the search is skipped and UpdateProp answers with an
  // empty object.
  if (aKind != K1 && aKind != K2) return nullptr;
  // Group numbers are compared by their low byte, as the rows store them: 0x103 finds the rows of
  // 0x03. Position limits are inclusive, so iyTwoPoint with ipFloat takes 1 to 4 and 5 finds
  // nothing.
  const auto group = static_cast<uint8_t>(aType & 0xFF);
  for (const TRow& row : kRows)
    if (row.Kind == aKind && row.Group == group && (row.Prop == kAny || row.Prop == E(aProp)) && aPos >= row.PosLo &&
        aPos <= row.PosHi)
      return &row;
  return nullptr;
}

double CheckedExt(const json& aValue) {
  const double v = JsonDouble(aValue, "ext");
  // The value ends up in a float, so a double beyond about 3.4e38, such as 1e39, is refused here
  // before the narrowing could go out of range. isfinite also turns away infinities and NaN; NaN
  // would pass the comparison with max, which is false for it.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
    throw EConvertError("JSON member \"ext\" is out of range");
  return v;
}

// Reads the row's key from the request: a value of the wrong kind, beyond its type or not
// valid UTF-8 is refused before anything changes.
void ReadValue(const TRow& aRow, const json& aValue, TInspectorEdit& aEdit) {
  switch (aRow.Key) {
    case TKey::Txt:
      aEdit.Txt_ = JsonString(aValue, "txt");
      // Text that comes back from ValidUtf8 unchanged was valid; a difference means a bad
      // sequence. The request is refused rather than stored in altered form.
      if (ValidUtf8(aEdit.Txt_) != aEdit.Txt_) throw EConvertError("JSON member \"txt\" is not valid UTF-8");
      break;
    case TKey::Int: aEdit.Int_ = JsonInt32(aValue, "int"); break;
    case TKey::Ext: aEdit.Ext_ = CheckedExt(aValue); break;
    case TKey::I64: aEdit.I64_ = JsonInt64(aValue, "i64"); break;
    case TKey::Bol: aEdit.Bol_ = JsonBool(aValue, "bol"); break;
    case TKey::IntOrExt:
      // Both members are read and checked, so the item class finds either one ready in the edit.
      aEdit.Int_ = JsonInt32(aValue, "int");
      aEdit.Ext_ = CheckedExt(aValue);
      break;
  }
}

// The request's own value under the row's key, for the rows that answer as sent.
void AnswerAsSent(const TRow& aRow, const TInspectorEdit& aEdit, json& aAnswer) {
  switch (aRow.Key) {
    case TKey::Txt: aAnswer["txt"] = aEdit.Txt(); break;
    case TKey::Int: aAnswer["int"] = aEdit.Int(); break;
    case TKey::Ext: aAnswer["ext"] = aEdit.Ext(); break;
    case TKey::I64: aAnswer["i64"] = aEdit.I64(); break;
    case TKey::Bol: aAnswer["bol"] = aEdit.Bol(); break;
    // The one row with this key, FrameList, answers by reading back, so nothing is copied for it.
    case TKey::IntOrExt: break;
  }
}

void AppendLink(json& aAnswer, int32_t aType, int32_t aPos, float aValue) {
  // Indexing a missing key adds it with a null value, so the first link finds no array and makes
  // one; later links append. A selection of three items can thus give three link rows.
  json& links = aAnswer["Link"];
  if (!links.is_array()) links = json::array();
  links.push_back(json{{"Kind", TJSONUtils::kCommonKind},
                       {"Type", aType},
                       {"Pos", aPos},
                       {"Prop", static_cast<int32_t>(Ord(P::ipFloat))},
                       {"ext", static_cast<double>(aValue)}});
}

// A cross-cast from the item to an interface its class may implement beside it, which needs the
// run-time check. The result is null if the class lacks the interface, so test it before use.
template <typename I>
I* As(TPNDBaseItem& aItem) {
  return dynamic_cast<I*>(&aItem);
}

// The rows every item or an interface answers. False: the item lacks the interface.
bool ApplyCommon(TPNDBaseItem& aItem, TInspectorEdit& aEdit) {
  // The first switch holds edits that TPNDBaseItem itself answers, the second those that need an
  // interface. Where the row says ReadBack the reply is read after the setter, so the inspector
  // shows what the item kept.
  TPNDBaseLabel& doc = aEdit.Doc();
  const int32_t pos = aEdit.Pos();
  switch (aEdit.Op()) {
    case Op::ID:
      aItem.SetID(aEdit.Txt());
      aEdit.ReplyTxt(aItem.GetID());
      return true;
    case Op::Layer:
      // The inspector's positions are one below the ones GetLayer takes. With three layers -1
      // gives 0, 0 gives 1 and 2 gives 3; 3 and above fall back to 0, which also keeps the + 1
      // from overflowing at the largest int.
      aItem.SetLayer(doc.GetLayer(aEdit.Int() < doc.LayersCount() ? aEdit.Int() + 1 : 0));
      return true;
    case Op::PointOne:
      if (pos == 1) aItem.SetPointX(1, aEdit.Single());
      else aItem.SetPointY(1, aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? aItem.GetPointX(1) : aItem.GetPointY(1));
      return true;
    case Op::Color:
      aItem.SetColor(aEdit.Color());
      return true;
    case Op::TwoPoint: {
      // Positions 1 to 4 are X1, Y1, X2 and Y2. Position 3 gives index 2 with x true, since 3 % 2
      // is 1; position 2 gives index 1 with x false.
      const int index = pos <= 2 ? 1 : 2;
      const bool x = pos % 2 == 1;
      if (x) aItem.SetPointX(index, aEdit.Single());
      else aItem.SetPointY(index, aEdit.Single());
      aEdit.ReplyExt(x ? aItem.GetPointX(index) : aItem.GetPointY(index));
      return true;
    }
    case Op::EditedPoint: {
      // The point comes from the editor's shared state and not from the request. Selected items
      // can differ in their number of points, so the range is tested per item; one without that
      // point stays as it is, answers 0 and still counts as applied.
      const int index = TAct::FromPos;
      if (index < 1 || index > aItem.NumPoints()) {
        aEdit.ReplyExt(0);
        return true;
      }
      if (pos == 1) aItem.SetPointX(index, aEdit.Single());
      else aItem.SetPointY(index, aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? aItem.GetPointX(index) : aItem.GetPointY(index));
      return true;
    }
    case Op::PenWidth:
      aItem.SetPenWidth(aEdit.Single());
      aEdit.ReplyExt(aItem.GetPenWidth());
      return true;
    // Edits left over here need an interface. In the second switch a false return leaves the item
    // untouched, and for Facet rows UpdateProp then passes on to the next item, so a mixed
    // selection is edited where it can be.
    default: break;
  }
  switch (aEdit.Op()) {
    case Op::FontHeight:
    case Op::FontSecond:
    case Op::FontColor:
    case Op::FontStyle:
    case Op::FontName: {
      auto* f = As<IQZLFont>(aItem);
      if (f == nullptr) return false;
      switch (aEdit.Op()) {
        case Op::FontHeight:
          f->SetFontHeight(aEdit.Single());
          aEdit.ReplyExt(f->GetFontHeight());
          break;
        case Op::FontSecond:
          // Positions 2 and 3 both end up at the interline, as the position is not looked at.
          f->SetInterline(aEdit.Single());
          aEdit.ReplyExt(f->GetInterline());
          break;
        case Op::FontColor: f->SetFontColor(aEdit.Color()); break;
        case Op::FontStyle:
          // The row admits positions 4 to 6, so the final else is position 6. A wider row would
          // need a branch here, or its new positions would set the underline.
          if (pos == 4) f->SetBold(aEdit.Bol());
          else if (pos == 5) f->SetItalic(aEdit.Bol());
          else f->SetUnderline(aEdit.Bol());
          break;
        // The outer case list lets five edits in and four are named above, so the default can be
        // FontName alone. A font edit added to the outer list needs its own case.
        default:
          f->SetFontName(aEdit.Txt());
          aEdit.ReplyTxt(f->GetFontName());
          break;
      }
      return true;
    }
    case Op::Radio:
    case Op::RadioRow:
    case Op::BorderRadio: {
      // Three rows share one setter. They stay separate edits because UpdateProp rebuilds the
      // grips after BorderRadio but not after the other two.
      auto* r = As<IQZLRadio>(aItem);
      if (r == nullptr) return false;
      r->SetRadio(aEdit.Single());
      aEdit.ReplyExt(r->GetRadio());
      return true;
    }
    case Op::BackColor:
    case Op::Filled:
    case Op::BackAlpha: {
      auto* b = As<IQZLBack>(aItem);
      if (b == nullptr) return false;
      if (aEdit.Op() == Op::BackColor) {
        b->SetBackColor(aEdit.Color());
      } else if (aEdit.Op() == Op::Filled) {
        b->SetFilled(aEdit.Bol());
        aEdit.ReplyBol(b->GetFilled());
      } else {
        b->SetBackColor(aEdit.WithAlpha(b->GetBackColor()));
        aEdit.ReplyAlpha(b->GetBackColor());
      }
      return true;
    }
    case Op::LineType: {
      auto* s = As<IQZLStyle>(aItem);
      if (s == nullptr) return false;
      // CheckEnum has converted this byte for the row already, so the conversion is not expected
      // to throw while the item is being changed.
      s->SetLineType(EnumFromOrdinal<TQZLineType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(s->GetLineType()));
      return true;
    }
    case Op::SText: {
      auto* t = As<IQZLSText>(aItem);
      if (t == nullptr) return false;
      t->SetText(aEdit.Txt());
      aEdit.ReplyTxt(t->GetText());
      return true;
    }
    case Op::Angle: {
      auto* a = As<IQZLAngle>(aItem);
      if (a == nullptr) return false;
      a->SetAngle(EnumFromOrdinal<TQZLAngle>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(a->GetAngle()));
      return true;
    }
    case Op::DataFormat:
    case Op::DataField: {
      auto* d = As<IQZLData>(aItem);
      if (d == nullptr) return false;
      if (aEdit.Op() == Op::DataFormat) {
        // SetData takes fill type, field name and format together, so the parts not edited are
        // read from the item and handed back; left out, they would be lost. DataFormat replaces
        // the third part and DataField the second.
        d->SetData(d->FillType(), d->SymFillName(), aEdit.Txt());
        aEdit.ReplyTxt(d->GetFormat());
      } else {
        d->SetData(d->FillType(), aEdit.Txt(), d->GetFormat());
        aEdit.ReplyTxt(d->SymFillName());
      }
      // A new binding can change the text the item shows (a paragraph shows the field's name
      // until data arrives), which its setter leaves unmeasured.
      aItem.NotifyRecalc();
      return true;
    }
    case Op::Center: {
      auto* c = As<IQZLCenter>(aItem);
      if (c == nullptr) return false;
      if (pos == 1) c->SetCenterX(aEdit.Single());
      else c->SetCenterY(aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? c->GetCenterX() : c->GetCenterY());
      return true;
    }
    case Op::Padding: {
      auto* p = As<IQZLPadding>(aItem);
      if (p == nullptr) return false;
      if (pos == 1) p->SetPaddingX(aEdit.Single());
      else p->SetPaddingY(aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? p->GetPaddingX() : p->GetPaddingY());
      return true;
    }
    case Op::Align: {
      auto* a = As<IQZLAlign>(aItem);
      if (a == nullptr) return false;
      // The table pairs position 1 with the check for TQZLHorzAlign and position 2 with that for
      // TQZLVertAlign. Swapping the branches would convert a byte that was checked against the
      // other enum.
      if (pos == 1) {
        a->SetHorzAlign(EnumFromOrdinal<TQZLHorzAlign>(aEdit.Byte()));
        aEdit.ReplyInt(Ord(a->GetHorzAlign()));
      } else {
        a->SetVertAlign(EnumFromOrdinal<TQZLVertAlign>(aEdit.Byte()));
        aEdit.ReplyInt(Ord(a->GetVertAlign()));
      }
      return true;
    }
    case Op::TermSize:
    case Op::TermColor:
    case Op::TermType: {
      auto* t = As<IQZLSTerm>(aItem);
      if (t == nullptr) return false;
      // The size row uses positions 1 and 2, the colour and type rows 3 and 4, so 1 and 3 both
      // mean the from end.
      const bool from = pos == 1 || pos == 3;
      if (aEdit.Op() == Op::TermSize) {
        if (from) t->SetSizeFrom(aEdit.Single());
        else t->SetSizeTo(aEdit.Single());
        aEdit.ReplyExt(from ? t->GetSizeFrom() : t->GetSizeTo());
      } else if (aEdit.Op() == Op::TermColor) {
        if (from) t->SetFromColor(aEdit.Color());
        else t->SetToColor(aEdit.Color());
      } else {
        const auto type = EnumFromOrdinal<TQZLTermType>(aEdit.Byte());
        if (from) t->SetFromType(type);
        else t->SetToType(type);
        aEdit.ReplyInt(Ord(from ? t->GetFromType() : t->GetToType()));
      }
      return true;
    }
    case Op::WidthHeight: {
      auto* s = As<IQZLWidthHeight>(aItem);
      if (s == nullptr) return false;
      if (pos == 1) s->SetWidth(aEdit.Single());
      else s->SetHeight(aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? s->GetWidth() : s->GetHeight());
      return true;
    }
    default: return false;
  }
}

// Edits whose setters record an undo step of their own for every change they make, on every
// kind that takes them.
bool SettersRecordEveryChange(Op aEdit) {
  // An edit belongs here only if the setter behind it records a step on every class that answers
  // it. UpdateProp mostly keeps no record of the item for these edits, so a change made without a
  // step could not be undone.
  return aEdit == Op::AreaBackAlpha || aEdit == Op::FrameAlpha || aEdit == Op::FrameColor;
}

// The link row of an edit that changes another field too.
void LinkRows(const TRow& aRow, TPNDBaseItem& aItem, int32_t aPos, json& aAnswer) {
  // The second point and the size depend on each other, so changing one must refresh the other's
  // field in the inspector. Editing X2, position 3, sends the new width at position 1; editing the
  // width, position 1, sends X2 at position 3.
  if (aRow.Link == TLink::WidthHeight) {
    const auto* s = As<IQZLWidthHeight>(aItem);
    if (s == nullptr) return;
    const bool x = aPos % 2 == 1;
    AppendLink(aAnswer, Ord(B::iyWidthHeight), x ? 1 : 2, x ? s->GetWidth() : s->GetHeight());
  } else if (aRow.Link == TLink::TwoPoint) {
    AppendLink(aAnswer, Ord(B::iyTwoPoint), aPos == 1 ? 3 : 4, aPos == 1 ? aItem.GetPointX(2) : aItem.GetPointY(2));
  }
}

// The undo step of an edit whose setters recorded nothing: the item's whole record before the
// edit, written back into the same item object (its internal id and its place in the selection
// stay), which records the opposite step with the record it replaces.

class TPNDItemRecordCmd final : public TPNDCmd {
 public:
  // Pushes a step that holds aRecord, the bytes the item is to return to. It does nothing while
  // the item is not being recorded, so callers need not ask first.
  static void Record(TPNDBaseItem& aItem, std::string aRecord) {
    if (!Recording(aItem)) return;
    std::unique_ptr<TPNDItemRecordCmd> cmd(new TPNDItemRecordCmd(kCmdItemRecord, aItem, 0));
    cmd->fRecord = std::move(aRecord);
    Push(std::move(cmd));
  }
  void Apply() override {
    TPNDBaseItem* item = Receiver();
    if (item == nullptr) return;
    // The present state must be captured before the restore overwrites it. In the other order the
    // opposite step would hold the restored record, and redo would change nothing.
    Record(*item, TPNDBaseLabel::ItemRecord(*item));
    Owner().RestoreItemRecord(*item, fRecord);
  }

 private:
  using TPNDCmd::TPNDCmd;
  std::string fRecord;
};

}  // namespace

// ---- TInspectorEdit ----

void TInspectorEdit::ReplyTxt(const std::string& aValue) { (*fAnswer)["txt"] = aValue; }
// The Reply methods write into one answer shared by the whole selection, so with several items the
// last one to reply under a key sets the value the inspector gets.
void TInspectorEdit::ReplyInt(int32_t aValue) { (*fAnswer)["int"] = aValue; }
// Widened to double unrounded, so a float of 0.1 appears in the answer as about 0.100000001.
void TInspectorEdit::ReplyExt(float aValue) { (*fAnswer)["ext"] = static_cast<double>(aValue); }
void TInspectorEdit::ReplyBol(bool aValue) { (*fAnswer)["bol"] = aValue; }

void TInspectorEdit::ReplyBaseAsMM(int64_t aBase) { ReplyExt(BaseToMM(aBase)); }

void TInspectorEdit::ApplyRadioMM(IQZLRadio& aRadio) {
  // The radius is set and read in base points, so the answer carries the stored radius converted
  // back, with the rounding to whole base points visible.
  aRadio.SetBaseRadio(SingleMMBase());
  ReplyBaseAsMM(aRadio.GetBaseRadio());
}

int32_t TInspectorEdit::SingleMMBase() const {
  const int64_t base = MMToBase(Single());
  // Clamping keeps a large value from wrapping in the cast: 3,000,000,000 base points become
  // 2,147,483,647 and not a negative number.
  return static_cast<int32_t>(std::clamp<int64_t>(base, INT32_MIN, INT32_MAX));
}

// The way through base points limits the result to the 32-bit range and to whole base points
// before the document converts it to its units.
float TInspectorEdit::SingleMMInUnits() const { return fDoc->GetVal(SingleMMBase(), false); }

// ---- The item side ----

bool TPNDBaseItem::ApplyInspector(TInspectorEdit&) { return false; }

// The default refuses nothing; an override refuses by throwing. UpdateProp asks the whole
// selection before the first setter runs, so an override must leave the item as it is, which const
// also asks of it.
void TPNDBaseItem::CheckInspector(const TInspectorEdit&) const {}

bool TPND2DItem::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::AreaBackAlpha:
    case Op::FrameAlpha:
      // Frame alpha and area alpha both land in the one back colour. GetBackColor is read again
      // after the setter, so the reply gives the alpha the item holds.
      SetBackColor(aEdit.WithAlpha(GetBackColor()));
      aEdit.ReplyAlpha(GetBackColor());
      return true;
    case Op::FrameColor:
      SetBackColor(aEdit.Color());
      return true;
    // The base version returns false. UpdateProp then tries ApplyCommon for Base and Facet rows
    // and throws for Class rows, so a derived class that overrides this should end in the same way
    // for edits it does not know.
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

// ---- The document side ----

std::string TPNDBaseLabel::ItemRecord(const TPNDBaseItem& aItem) {
  // The record is in the form of WriteData, which starts with the item's type code;
  // RestoreItemRecord depends on that order.
  TBinaryWriter writer;
  aItem.WriteData(writer);
  return writer.TakeBytes();
}

void TPNDBaseLabel::RestoreItemRecord(TPNDBaseItem& aItem, const std::string& aRecord) {
  TBinaryReader reader(aRecord);
  (void)reader.ReadInt32();  // the type code: the item keeps its class
  aItem.ReadData(kFileVersion, reader, TQZLReadType::rdUndo);
  // Reading can leave references to other items to be looked up again, and the record can bring
  // back another layer or depth, so references and item order are redone before the recalculation.
  ResolveReferences();
  SortItemsZLayer();
  aItem.NotifyRecalc();
  fModified = true;
}

nlohmann::ordered_json TPNDBaseLabel::UpdateProp(TQZLInsProp aProp, int32_t aKind, int32_t aType, int32_t aPos,
                                                 const nlohmann::ordered_json& aValue) {
  // A document that is not editable answers JSON null, which differs from the empty object given
  // when no row matches.
  if (!Editable()) return nullptr;
  if (!aValue.is_object()) throw EConvertError("The inspector value is not a JSON object");
  json answer = json::object();
  // A request without a row is not an error: the edit becomes Op::None, no item is visited and the
  // answer is empty, though the bracket and the closing notifications still run.
  const TRow* row = FindRow(aProp, aKind, aType, aPos);
  // The edit keeps a pointer to answer and the Reply methods fill it in, so answer must be
  // declared first and not be moved before the loop ends.
  TInspectorEdit edit(*this, row != nullptr ? row->Edit : Op::None, aPos, answer);
  // Every refusal comes before the bracket: a refused edit changes nothing and records nothing.
  if (row != nullptr) {
    ReadValue(*row, aValue, edit);
    if (row->Check != nullptr) row->Check(edit, *this);
    for (const TPNDBaseItem* item : fSelection) item->CheckInspector(edit);
  }
  // The loop runs over a copy, so a setter that changes the selection cannot invalidate the
  // iterators.
  const std::vector<TPNDBaseItem*> items = fSelection;
  // The steps of all selected items fall into the bracket's group, so one undo takes back the
  // whole edit.
  TPNDUpdateGuard bracket(*this, true);
  // Two writers, reused for every item: an item's record before and after the edit.
  TBinaryWriter before, after;
  const auto written = [](const TBinaryWriter& aWriter) {
    // The buffer is reused, so its tail may still hold bytes of a longer earlier record. After 200
    // bytes and then 150, the view must end at the position, 150, or the comparison would take in
    // stale data.
    return std::string_view(aWriter.Bytes().data(), aWriter.Position());
  };
  // The back colour's setter records its own step for every change it makes. Its edits need the
  // record before only where that step would merge into the one on top of the stack, which
  // belongs to the same item.
  const bool settersRecord = row != nullptr && SettersRecordEveryChange(row->Edit);
  if (row != nullptr) {
    for (TPNDBaseItem* item : items) {
      // Undo off in the options or an item that belongs to a preview means that no record is taken
      // and no step is made, although the edit itself goes on.
      const bool recording = fOptions.Contains(TPondariOption::loUndoRedo) && !item->FromPreview();
      // A merge leaves the stack as long as it was, so the size test below cannot see it; the
      // record kept here lets the comparison find the change instead. For most edits settersRecord
      // is false and the record is kept whenever recording is on.
      const bool keepBefore =
          recording && (!settersRecord || (!fUndo.empty() && fUndo.back()->ItemID() == item->InID()));
      if (keepBefore) {
        before.Seek(0);
        item->WriteData(before);
      }
      // Both marks must be taken ahead of the setters, since keepUndo tells what they did by
      // comparing the stack and the queue with them.
      const size_t mark = fUndo.size();
      const int queued = CalcQueueCount();
      // Whatever the setters left unrecorded becomes one step of its own, also when a setter
      // refuses part-way. An item the setters queued for recalculation has changed; any other
      // is compared with its record before.
      auto keepUndo = [&] {
        if (!recording) return;
        if (fUndo.size() != mark) {
          fModified = true;
          return;
        }
        if (!keepBefore) return;  // setters that record every change recorded none: nothing changed
        // With the queue unchanged the two records decide: equal bytes mean the edit set the value
        // the item had, so no step is pushed and fModified stays as it is. A grown queue saves the
        // second writing.
        if (CalcQueueCount() == queued) {
          after.Seek(0);
          item->WriteData(after);
          if (written(after) == written(before)) return;
        }
        // The view points into before, which the next item overwrites, so the step gets a string
        // of its own.
        TPNDItemRecordCmd::Record(*item, std::string(written(before)));
        fModified = true;
      };
      bool applied = false;
      try {
        // The item's class goes first, so it can answer a base or facet edit in its own way.
        // ApplyCommon follows just for Base and Facet rows.
        applied = item->ApplyInspector(edit);
        if (!applied && (row->Access == TAccess::Base || row->Access == TAccess::Facet))
          applied = ApplyCommon(*item, edit);
      } catch (...) {
        keepUndo();
        throw;
      }
      keepUndo();
      if (!applied) {
        // A Class row names an edit that the selected item must know, so an item that does not is
        // an error. For ClassTest, Base and Facet rows the item is passed over, which lets a mixed
        // selection through.
        if (row->Access == TAccess::Class) throw EInvalidCast("Invalid class typecast");
        continue;
      }
      // The border row's radius moves the grips at once.
      if (row->Edit == Op::BorderRadio) FillSelPoints();
      // Inside the loop, so a request that no item took gets no value back, an empty selection
      // included.
      if (row->Answer == TAnswer::AsSent) AnswerAsSent(*row, edit, answer);
      LinkRows(*row, *item, aPos, answer);
    }
  }
  // Commit comes before the notification, so the host hears of the change once the bracket's work
  // is done. An exception above skips these calls.
  bracket.Commit();
  Notify(ChangeCode(TQZChangeKind::ckSelectionMoved));
  CheckIntersetions();
  return answer;
}

}  // namespace pnd
