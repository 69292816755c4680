// The copy buffer: the selection's records in selection order, and a paste of them that a second
// copy gives back with new ids, moved by the paste step.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/binary_stream.h"
#include "inspector_document.h"
#include "support/item_records.h"

namespace pnd {
namespace {

std::string RecordOf(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  const_cast<TPNDBaseItem&>(aItem).Write(w);
  return w.TakeBytes();
}

std::string Buffer(const TPNDBaseLabel& aDoc) { return std::string(aDoc.CopyBuffer().begin(), aDoc.CopyBuffer().end()); }

// aRecord with the internal id and user ID that follow its type code replaced.
std::string WithIds(const std::string& aRecord, int32_t aInID, const std::string& aID) {
  size_t pos = 8;  // type code and internal id
  size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<uint8_t>(aRecord.at(pos++));
    length |= static_cast<size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  TBinaryWriter w;
  w.WriteInt32(aInID);
  w.WriteString(aID);
  return aRecord.substr(0, 4) + w.TakeBytes() + aRecord.substr(pos + length);
}

bool PasteKeepsPlace(const TPNDBaseItem& aItem) {
  return aItem.ItemType() == TQZLItemType::itDim || aItem.ItemType() == TQZLItemType::itLink;
}

TEST(CopySelection, EveryKindInSelectionOrderAndPastedBackMovedWithNewIds) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  // Texts measure themselves at the drawing scale: it is set before they are made.
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetDrawScale(3);
  test::BuildEveryKind(*doc);
  ASSERT_EQ(doc->Measure().DrawScale(), 3);
  // Items as a read gives them: a bound text then shows its field's name, as a pasted one does.
  doc->LoadFromStream(doc->SaveToStream());
  ASSERT_EQ(doc->Measure().DrawScale(), 3);
  // A chosen order that is not the stacking order: backwards, every second item first.
  std::vector<TPNDBaseItem*> chosen;
  for (int i = doc->ItemsCount() - 1; i >= 0; i -= 2) chosen.push_back(&doc->ItemAt(i));
  for (int i = doc->ItemsCount() - 2; i >= 0; i -= 2) chosen.push_back(&doc->ItemAt(i));
  doc->ClearSelection(false);
  for (TPNDBaseItem* item : chosen) doc->AddToSelection(item, false);
  const std::vector<std::string> recordsBefore = test::ItemRecords(*doc);

  doc->CopySelection();
  TBinaryWriter expected;
  expected.WriteInt32(static_cast<int32_t>(chosen.size()));
  std::string bytes = expected.TakeBytes();
  for (const TPNDBaseItem* item : chosen) bytes += RecordOf(*item);
  EXPECT_EQ(Buffer(*doc), bytes);
  EXPECT_EQ(test::ItemRecords(*doc), recordsBefore) << "copying changes no item";
  EXPECT_EQ(doc->SelectionCount(), static_cast<int>(chosen.size()));

  const int before = doc->ItemsCount();
  doc->PasteSelection();
  ASSERT_EQ(doc->ItemsCount(), before + static_cast<int>(chosen.size()));
  std::vector<const TPNDBaseItem*> pastedMoved;
  std::vector<const TPNDBaseItem*> movedOriginals;
  for (size_t k = 0; k < chosen.size(); ++k) {
    const TPNDBaseItem& pasted = doc->ItemAt(before + static_cast<int>(k));
    const TPNDBaseItem& original = *chosen[k];
    SCOPED_TRACE(pasted.GetID());
    ASSERT_EQ(pasted.ItemType(), original.ItemType());
    EXPECT_NE(pasted.InID(), original.InID());
    if (PasteKeepsPlace(original)) {
      // Dimensions and connectors are neither moved nor selected by a paste.
      EXPECT_FALSE(doc->IsSelected(&pasted));
      EXPECT_EQ(pasted.Points(), original.Points());
      continue;
    }
    EXPECT_TRUE(doc->IsSelected(&pasted));
    pastedMoved.push_back(&pasted);
    movedOriginals.push_back(&original);
  }
  ASSERT_EQ(doc->SelectionCount(), static_cast<int>(pastedMoved.size()));

  // The second copy: the same records but for the ids, moved by 2 mm times the drawing scale,
  // in the order the paste selected them.
  doc->CopySelection();
  const int64_t step = 2000 * 3;
  TBinaryWriter again;
  again.WriteInt32(static_cast<int32_t>(pastedMoved.size()));
  std::string second = again.TakeBytes();
  for (size_t k = 0; k < pastedMoved.size(); ++k) {
    auto* original = const_cast<TPNDBaseItem*>(movedOriginals[k]);
    original->MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    const TPNDBaseItem& pasted = *doc->FindItemByInID(pastedMoved[k]->InID());
    EXPECT_EQ(RecordOf(pasted), WithIds(RecordOf(*original), pasted.InID(),
                                        TPNDBaseItem::DefaultID(pasted.ItemType(), pasted.InID())))
        << pasted.GetID();
    second += RecordOf(pasted);
  }
  EXPECT_EQ(Buffer(*doc), second);
}

// One paste is one undo step: Undo leaves the document as it was before the paste, whatever was
// made before it, and Redo brings the pasted items back under the same internal ids. Each kind
// alone, then all of them at once.
TEST(CopySelection, APasteIsOneUndoStep) {
  auto source = TPNDBaseLabel::Create<TPondariVCL>();
  test::BuildEveryKind(*source);
  source->LoadFromStream(source->SaveToStream());
  std::vector<std::vector<int>> selections;
  std::vector<int> all;
  for (int i = 0; i < source->ItemsCount(); ++i) {
    selections.push_back({i});
    all.push_back(i);
  }
  selections.push_back(all);
  for (const std::vector<int>& picked : selections) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromStream(source->SaveToStream());
    const std::string name = picked.size() == 1 ? ItemTypeName(doc->ItemAt(picked[0]).ItemType()) : "every kind";
    SCOPED_TRACE(name);
    // An edit before the paste, which the paste's undo must leave alone.
    doc->NewRectangle(1000, 2000, 3000, 4000);
    doc->ClearSelection(false);
    for (int i : picked) doc->AddToSelection(&doc->ItemAt(i), false);
    doc->CopySelection();
    const std::string before = doc->GetJsonString(false);
    const size_t undoMark = doc->UndoMark();
    doc->PasteSelection();
    ASSERT_EQ(doc->ItemsCount(), source->ItemsCount() + 1 + static_cast<int>(picked.size()));
    const std::string after = doc->GetJsonString(false);
    const std::vector<std::string> afterByID = test::ItemRecordsByID(*doc);
    for (int round = 0; round < 2; ++round) {
      doc->Undo();
      EXPECT_TRUE(doc->GetJsonString(false) == before) << "undo";
      EXPECT_EQ(doc->UndoMark(), undoMark);
      doc->Redo();
      EXPECT_TRUE(doc->GetJsonString(false) == after) << "redo";
      EXPECT_EQ(test::ItemRecordsByID(*doc), afterByID) << "the same internal ids";
    }
  }
}

// A document of every kind, selected whole and copied, pasted into a new document in a chosen
// order (where the ids its connector's ends had go to pasted items of other kinds, some without
// anchors) and into another open document of every kind (where they name that document's own
// point and box): the paste is accepted, and its connector joins the pasted point and box at the
// anchors the original joins.
TEST(CopySelection, APastedConnectorJoinsThePastedEndsInAnotherDocument) {
  auto source = TPNDBaseLabel::Create<TPondariVCL>();
  test::BuildEveryKind(*source);
  const TPNDLink* found = nullptr;
  for (int i = 0; i < source->ItemsCount() && found == nullptr; ++i)
    found = dynamic_cast<const TPNDLink*>(&source->ItemAt(i));
  ASSERT_NE(found, nullptr);
  const TPNDLink& original = *found;
  ASSERT_TRUE(original.Bound());
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards into a new document" : "into a document of every kind");
    source->ClearSelection(false);
    for (int k = 0; k < source->ItemsCount(); ++k)
      source->AddToSelection(&source->ItemAt(backwards ? source->ItemsCount() - 1 - k : k), false);
    source->CopySelection();
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    if (!backwards) test::BuildEveryKind(*doc);
    doc->SetCopyBuffer(source->CopyBuffer());
    const int before = doc->ItemsCount();
    std::vector<int32_t> present;
    for (int i = 0; i < before; ++i) present.push_back(doc->ItemAt(i).InID());
    ASSERT_NO_THROW(doc->PasteSelection());
    ASSERT_EQ(doc->ItemsCount(), 2 * source->ItemsCount() - (backwards ? source->ItemsCount() : 0));
    // The pasted items in the order of the buffer: their new ids rise in it.
    std::vector<const TPNDBaseItem*> pasted;
    for (int i = 0; i < doc->ItemsCount(); ++i)
      if (std::find(present.begin(), present.end(), doc->ItemAt(i).InID()) == present.end())
        pasted.push_back(&doc->ItemAt(i));
    std::sort(pasted.begin(), pasted.end(), [](auto* x, auto* y) { return x->InID() < y->InID(); });
    auto pastedOf = [&](const TPNDBaseItem* aItem) {
      int at = 0;
      while (&source->GetSelection(at + 1) != aItem) ++at;
      return pasted.at(static_cast<size_t>(at));
    };
    const auto* link = dynamic_cast<const TPNDLink*>(pastedOf(&original));
    ASSERT_NE(link, nullptr);
    const auto* from = pastedOf(dynamic_cast<const TPNDBaseItem*>(original.FromItem()));
    const auto* to = pastedOf(dynamic_cast<const TPNDBaseItem*>(original.ToItem()));
    EXPECT_EQ(link->FromItem(), dynamic_cast<const IQZLLink*>(from));
    EXPECT_EQ(link->ToItem(), dynamic_cast<const IQZLLink*>(to));
    EXPECT_EQ(link->FromID(), from->InID());
    EXPECT_EQ(link->ToID(), to->InID());
    EXPECT_EQ(link->FromIndex(), original.FromIndex());
    EXPECT_EQ(link->ToIndex(), original.ToIndex());
  }
}

TEST(CopySelection, AnEmptySelectionGivesTheCountZero) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->NewRectangle(0, 0, 1000, 1000);
  doc->SetCopyBuffer({1, 2, 3, 4, 5, 6});
  doc->CopySelection();
  EXPECT_EQ(Buffer(*doc), std::string(4, '\0'));
}

}  // namespace
}  // namespace pnd
