// Test doubles for the document model: a concrete document that re-creates and pastes item records,
// small item kinds (one that counts its recalculations, a two-dimensional one of type 6), and an
// observer that records what it is told.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/command_base.h"
#include "document/item_2d.h"
#include "document/point_item.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"

namespace pnd::test {

// A command that only occupies a place on a stack.
class TPlainCmd : public TPNDCmd {
 public:
  explicit TPlainCmd(TPNDBaseLabel& aOwner) : TPNDCmd(aOwner, 0, 0, 0) {}
  void Apply() override {}
};

class TTestItem : public TPNDBaseItem {
 public:
  TTestItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType = TQZLItemType::itRectangle)
      : TPNDBaseItem(aOwner, aPreview, aType) {}
  void Recalc(uint16_t aReason) override { recalcs.push_back(aReason); }
  void WriteData(TBinaryWriter& bW) const override {
    bW.WriteInt32(Ord(ItemType()));
    TPNDBaseItem::WriteData(bW);
  }
  std::vector<uint16_t> recalcs;
};

// Stands in for the rectangle: the common record and the 2D fields, nothing of its own.
class TTest2DItem : public TPND2DItem {
 public:
  TTest2DItem(TPNDBaseLabel& aOwner, bool aPreview) : TPND2DItem(aOwner, aPreview, TQZLItemType::itRectangle) {}
  void WriteData(TBinaryWriter& bW) const override {
    bW.WriteInt32(Ord(ItemType()));
    TPND2DItem::WriteData(bW);
  }
};

class TTestLabel : public TPNDBaseLabel {
 public:
  TTestLabel() = default;
  // Stand in for the undo recording that the command classes do.
  void PushUndo() { UndoStack().push_back(std::make_unique<TPlainCmd>(*this)); }
  void PushRedo() { RedoStack().push_back(std::make_unique<TPlainCmd>(*this)); }
};

// A document that re-creates and pastes item records, as the component does.
class TItemLabel : public TTestLabel {
 public:
  // The item kind of a record's type code: points, the 2D stand-in for type 6, else a TTestItem.
  TPNDBaseItem& NewOfType(int32_t aType) {
    switch (EnumFromOrdinal<TQZLItemType>(aType)) {
      case TQZLItemType::itPoint: return TPNDBaseItem::Create<TPNDBasePoint>(*this, false);
      case TQZLItemType::itRectangle: return TPNDBaseItem::Create<TTest2DItem>(*this, false);
      default: return TPNDBaseItem::Create<TTestItem>(*this, false, static_cast<TQZLItemType>(aType));
    }
  }

  // The version, then one record, appended in an update bracket.
  void CreateElementFromStream(const std::vector<uint8_t>& aStream) override {
    const std::string bytes(aStream.begin(), aStream.end());
    TBinaryReader reader(bytes);
    const int32_t version = reader.ReadInt32();
    BeginUpdate(true);
    TPNDBaseItem& item = NewOfType(reader.ReadInt32());
    item.ReadData(version, reader, TQZLReadType::rdNormal);
    item.CalcBounds();
    EndUpdate();
  }

  // Reads a copy buffer (an Int32 count, then the records) in a paste bracket.
  std::vector<TPNDBaseItem*> Paste(const std::string& aBytes, TQZLReadType aReadType = TQZLReadType::rdPaste) {
    std::vector<TPNDBaseItem*> items;
    TPNDReadBracket bracket(*this, aReadType == TQZLReadType::rdPaste);
    TBinaryReader reader(aBytes);
    for (int32_t n = reader.ReadInt32(); n > 0; --n) {
      TPNDBaseItem& item = NewOfType(reader.ReadInt32());
      item.ReadData(3200, reader, aReadType);
      items.push_back(&item);
    }
    bracket.Commit(true);
    return items;
  }
};

inline TTestItem& AddItem(TPNDBaseLabel& doc, TQZLItemType type = TQZLItemType::itRectangle) {
  return TPNDBaseItem::Create<TTestItem>(doc, false, type);
}

class TRecordingObserver : public IQZObserver {
 public:
  explicit TRecordingObserver(uint8_t aKind) : kind(aKind) {}
  uint8_t ObserverKind() const override { return kind; }
  void DocChanged(uint8_t aKind, const TQZChangeValue& aValue) override { got.emplace_back(aKind, aValue); }

  std::vector<uint8_t> Kinds() const {
    std::vector<uint8_t> k;
    for (const auto& g : got) k.push_back(g.first);
    return k;
  }
  int Count(uint8_t aKind) const {
    int n = 0;
    for (const auto& g : got) n += g.first == aKind;
    return n;
  }

  uint8_t kind;
  std::vector<std::pair<uint8_t, TQZChangeValue>> got;
};

// Whether aAction, run alone in an update bracket, made the bracket's close report a repaint
// (an appearance change) to the view aView attached to aDoc.
template <class F>
bool RepaintsOnClose(TPNDBaseLabel& aDoc, TRecordingObserver& aView, F&& aAction) {
  aDoc.BeginUpdate(true);
  aDoc.EndUpdate();
  aDoc.BeginUpdate(true);
  aAction();
  aView.got.clear();
  aDoc.EndUpdate();
  return aView.Count(ChangeCode(TQZChangeKind::ckRepaint)) > 0;
}

}  // namespace pnd::test
