// The undo and redo commands of item edits. Item setters call AddCommand before they change a
// value; the command captures the old value of the property that its index selects, and applying
// it writes that value back through the same setter, which records the opposite command.
//
// Property indexes per class (a property reached through a facet is captured with the facet's
// getter and applied with its setter; an index a receiver cannot answer captures and applies
// nothing):
//   colour     0 Color, 1 back colour of a 2D item, 2 IQZLBack, 3 IQZLFont, 6/7 IQZLSTerm ends
//   base value 0 pen width, 2 IQZLRadio, 3/4 IQZLSTerm end sizes, 5 a text's display width
//   Boolean    1 IQZLBack Filled, 2/3/4 IQZLFont bold, italic, underline
//   enumeration 0 IQZLStyle line type, 1/2 IQZLSTerm end kinds, 20 the quarter-turn angle
//   position   the point number (1-based) with ptX or ptY, in document units
//   base position the point number, in base points (kind 8 an item point, kind 9 a connector's
//                 route point)
//   points     0, every point of the item
//   text       1 IQZLFont font name, 2 IQZLText, 3/4 IQZLSText
//   float      0/1/2 IQZLBar1D2D bar width, height, width factor; 3/4 IQZLCenter X, Y
//   arc shape  0, an arc's defining points, analytic form and square (IQZLArcGrips)
//   order      0, the stacking order (one item's place, or every item's)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/command_base.h"
#include "editing/editor_facets.h"
#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/item_points.h"
#include "foundation/points.h"

namespace pnd {

// Command kinds; 11 is not used.
enum : int32_t {
  kCmdColor = 1,
  kCmdCreate = 2,
  kCmdDelete = 3,
  kCmdBaseValue = 4,
  kCmdBool = 5,
  kCmdEnumValue = 6,
  kCmdPos = 7,
  kCmdBasePos = 8,
  kCmdElePos = 9,
  kCmdRoutePos = 9,  // a TPNDBasePosCmd of a connector's route point
  kCmdTxt = 10,
  kCmdFloat = 12,
  kCmdArcShape = 13,
  kCmdItemRecord = 14,  // an item's whole record, written back in place (inspector edits)
  kCmdOrder = 15,
};

class TPNDColorCmd final : public TPNDCmd {
 public:
  // Merges with the top command. Marks the document for a repaint even while nothing is recorded.
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  TAlphaColor Value() const { return fColor; }

 private:
  using TPNDCmd::TPNDCmd;
  TAlphaColor fColor = 0;
};

class TPNDCreateCmd final : public TPNDCmd {
 public:
  // Recorded for every new item; captures nothing.
  static void AddCommand(TPNDBaseItem& aReceiver);
  void Apply() override {}
  // Undo deletes the created item (recording a delete command); Redo does the same.
  void Undo() override;
  void Redo() override;

 private:
  using TPNDCmd::TPNDCmd;
  void DeleteReceiver(bool aUndoing);
};

class TPNDDeleteCmd final : public TPNDCmd {
 public:
  // Keeps the item's whole record (format version 3200, then the item's WriteData), the only
  // copy of the item once it is freed, and aPlace, where it stands in the stacking order once the
  // items deleted before it in the same step are gone.
  static void AddCommand(TPNDBaseItem& aReceiver, size_t aPlace);
  void Apply() override {}
  // Re-create the item from the record through the document's CreateElementFromStream and put it
  // back at its place; the item gets its internal id back, so the other commands reach it again.
  // A step re-creates its items in the opposite order of their deletion, so each place holds.
  void Undo() override;
  void Redo() override;
  const std::string& Record() const { return fStream; }
  size_t Place() const { return fPlace; }

 private:
  using TPNDCmd::TPNDCmd;
  void Recreate(bool aUndoing);
  std::string fStream;
  size_t fPlace = 0;
};

// A change of the stacking order. A move of one item (to the bottom or the top) keeps that item's
// place before the move; a re-sort of the items keeps the internal ids of all of them, bottom to
// top, as they stood before it. Applying puts the order back and records the order it replaces,
// or records nothing when the order is as stored.
class TPNDOrderCmd final : public TPNDCmd {
 public:
  static void Record(TPNDBaseItem& aItem);
  static void RecordOrder(TPNDBaseLabel& aOwner, std::vector<int32_t> aOrder);
  // The items' internal ids bottom to top.
  static std::vector<int32_t> OrderOf(TPNDBaseLabel& aOwner);
  void Apply() override;

 private:
  using TPNDCmd::TPNDCmd;
  void RekeyOthers(int32_t aFrom, int32_t aTo) override;
  void DetachOthers() override { fOrder.clear(); }
  size_t fPlace = 0;
  std::vector<int32_t> fOrder;  // empty for the move of one item
};

class TPNDBaseValueCmd final : public TPNDCmd {
 public:
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  // Always a new command, never merged into the top one (the editor's gestures).
  static void Record(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  int32_t Value() const { return fBaseValue; }

 private:
  using TPNDCmd::TPNDCmd;
  int32_t fBaseValue = 0;
};

class TPNDBoolCmd final : public TPNDCmd {
 public:
  // Never merges.
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  bool Value() const { return fValue; }

 private:
  using TPNDCmd::TPNDCmd;
  bool fValue = false;
};

class TPNDEnumValueCmd final : public TPNDCmd {
 public:
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  int32_t Value() const { return fEnumValue; }

 private:
  using TPNDCmd::TPNDCmd;
  int32_t fEnumValue = 0;
};

class TPNDPosCmd final : public TPNDCmd {
 public:
  // Merges only with a command of the same point and the same coordinate.
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex, TQZLPosType aPosType);
  void Apply() override;
  float Value() const { return fValue1; }
  TQZLPosType PosType() const { return fPosType; }

 private:
  using TPNDCmd::TPNDCmd;
  float fValue1 = 0;
  float fValue2 = 0;  // kept with the record, never written
  TQZLPosType fPosType = TQZLPosType::ptX;
};

class TPNDBasePosCmd final : public TPNDCmd {
 public:
  // Kind 8 keeps item point aIndex, kind 9 route point aIndex of a connector (IQZLRouteGrips).
  static void AddCommand(TPNDBaseItem& aReceiver, int32_t aKind, uint16_t aIndex);
  // Always a new command, never merged into the top one (the editor's gestures).
  static void Record(TPNDBaseItem& aReceiver, int32_t aKind, uint16_t aIndex);
  // A route point is written back with its route and bounds recalculated; its opposite command
  // is always recorded, as the gestures' are.
  void Apply() override;
  TQZLPto Value() const { return TQZLPto{fBX, fBY}; }

 private:
  using TPNDCmd::TPNDCmd;
  int64_t fBX = 0, fBY = 0;
};

class TPNDElePosCmd final : public TPNDCmd {
 public:
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  // Always a new command, never merged into the top one: the editor's gestures record each item
  // once per gesture, and a second gesture on the same item must stay its own undo step.
  static void Record(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  const TItemPoints& Value() const { return fPoints; }

 private:
  using TPNDCmd::TPNDCmd;
  TItemPoints fPoints;
};

// The editor's arc point drags: the arc's whole shape, since a drag rewrites its defining points,
// angles and square together. Never merges.
class TPNDArcShapeCmd final : public TPNDCmd {
 public:
  static void Record(TPNDBaseItem& aReceiver);
  void Apply() override;
  const TQZArcShape& Value() const { return fShape; }

 private:
  using TPNDCmd::TPNDCmd;
  TQZArcShape fShape;
};

class TPNDTxtCmd final : public TPNDCmd {
 public:
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  const std::string& Value() const { return fValue; }

 private:
  using TPNDCmd::TPNDCmd;
  std::string fValue;
};

class TPNDFloatCmd final : public TPNDCmd {
 public:
  // Never merges.
  static void AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex);
  void Apply() override;
  float Value() const { return fValue; }

 private:
  using TPNDCmd::TPNDCmd;
  float fValue = 0;
};

}  // namespace pnd
