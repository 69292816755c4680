// Bytes read as editor gestures on a small document holding one item of every kind that exists
// and two connectors with route points:
// tool choices, presses, drags, key steps, grid moves, releases and right-button presses with
// coordinates, steps, gaps and handle indexes taken from the input (near the label or anywhere in
// the Int64 range), and the document's searches (snap points and published crossings, look-ups by
// internal id and by ID texts of any bytes, connection targets, the selected text, hit tests).
// Afterwards no update bracket or gesture may be open, every grip must name a live item,
// undoing everything must give back the records the items had at the start and the first save,
// and redoing everything the last save.
#include <cstdint>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <nlohmann/json.hpp>

#include "component/dialogs/sel_map_dialog.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/label_document.h"
#include "tests/support/item_records.h"

using namespace pnd;

namespace {

bool SameRef(const TQZLRef& a, const TQZLRef& b) {
  return a.bX == b.bX && a.bY == b.bY && a.lbX == b.lbX && a.lbY == b.lbY && a.fType == b.fType &&
         a.draw == b.draw && a.link == b.link;
}

// One search; what it answers must hold whatever the input.
void Search(TPondariVCL& doc, int64_t x, int64_t y, int32_t gap, uint8_t flags, TShiftState shift) {
  const int count = doc.ItemsCount();
  TPNDBaseItem* some = count > 0 ? &doc.ItemAt(static_cast<int>(static_cast<uint64_t>(y) % static_cast<uint64_t>(count))) : nullptr;
  switch (flags >> 5) {
    case 0: case 1: {
      const auto snap = static_cast<TQZLSnap>(flags % EnumCount<TQZLSnap>());
      TQZLRef ref;
      ref.bX = 17;
      ref.lbX = 19;
      const TQZLRef before = ref;
      if (doc.SearchPoint(x, y, gap, snap, ref, flags & 8)) {
        PND_FUZZ_REQUIRE(ref.link && ref.lbX == ref.bX && ref.lbY == ref.bY);
        if (snap == TQZLSnap::snCross) PND_FUZZ_REQUIRE(SatDistance(ref.bX, x) <= gap && SatDistance(ref.bY, y) <= gap);
      } else {
        PND_FUZZ_REQUIRE(SameRef(ref, before));
      }
      break;
    }
    case 2:
      if (count >= 2)
        doc.PublishIntersections({{{x, y}, doc.ItemAt(0).InID(), some->InID()}, {{y, x}, some->InID(), doc.ItemAt(1).InID()}});
      break;
    case 3: {
      TQZLink link;
      link.PosTo = 9;
      if (doc.SearchLink(x, y, link))
        PND_FUZZ_REQUIRE(doc.FindItemByInID(link.ID) != nullptr);
      else
        PND_FUZZ_REQUIRE(link.ID == 0 && link.bX == -1 && link.bY == -1 && link.PosTo == 9);
      break;
    }
    case 4: {
      const TPNDBaseItem* found = doc.SearchItem(static_cast<int32_t>(x), flags & 16);
      PND_FUZZ_REQUIRE(found == nullptr || found->InID() == static_cast<int32_t>(x));
      PND_FUZZ_REQUIRE(!(flags & 16) || found == nullptr || doc.Select() == found);
      break;
    }
    case 5: {
      // Up to eight bytes of any value as the text.
      const std::string id(reinterpret_cast<const char*>(&x), flags & 7);
      const TPNDBaseItem* found = flags & 16 ? doc.ElementByID(id, flags & 8) : doc.SearchItem(id, flags & 8);
      PND_FUZZ_REQUIRE(found == nullptr || SameTextAscii(found->GetID(), id));
      break;
    }
    case 6: doc.SearchSelectedText(x, y, gap, shift); break;
    default: doc.PickItem(flags & 16 ? nullptr : some, x, y, gap, flags & 8); break;
  }
}

void CheckGrips(const TPNDBaseLabel& doc) {
  for (int i = 1; i <= doc.SelPointCount(); ++i) {
    const TPNDBaseItem* item = doc.GetSelPoint(i).Item;
    bool live = false;
    for (int k = 0; k < doc.ItemsCount() && !live; ++k) live = &doc.ItemAt(k) == item;
    PND_FUZZ_REQUIRE(live);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The image tool with Ctrl opens the map dialog: a widget application, and a user who cancels
  // it (a modal dialog would wait for ever).
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  fuzz::StartPainting();
  SetSelMapRunner([](TfSelMap&) { return static_cast<int>(QDialog::Rejected); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  TAct::Clear();
  auto doc = test::NewLabelDocument();
  for (int code = 1; code <= 29; ++code) {
    try {
      CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, nlohmann::ordered_json{{"Type", code}});
    } catch (const std::exception&) {
    }
  }
  // Connectors with route points to drag (an unbound one has none): an arc and a polyline
  // between two boxes, after every kind.
  try {
    TPNDBaseItem* a = doc->NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
    TPNDBaseItem* b = doc->NewFlow(80000, 50000, 20000, 10000, TQZLFlowType::ftProcess);
    doc->NewLink(a->InID(), b->InID(), 1, 3, TQZLinkType::ltArc);
    doc->NewPolyLink(a->InID(), b->InID(), 1, 3, TQZLinkType::ltPolyline, {45000, 20000, 60000, 45000});
  } catch (const std::exception&) {
  }
  doc->RecalcQueued();
  const std::vector<std::string> first = test::ItemRecords(*doc);
  const std::string firstSave = doc->GetJsonString(false);
  const size_t mark = doc->UndoMark();
  TAct::Reset();

  fuzz::TFuzzInput in(data, size);
  for (int step = 0; step < 64; ++step) {
    const uint8_t op = in.Take<uint8_t>();
    if (op == 0 && step > 0 && in.Rest().empty()) break;
    const int64_t x = in.TakeCoordinate(), y = in.TakeCoordinate();
    const uint8_t flags = in.Take<uint8_t>();
    TShiftState shift;
    if (flags & 1) shift.Include(TShiftKey::ssShift);
    if (flags & 2) shift.Include(TShiftKey::ssCtrl);
    const int32_t gap = flags & 4 ? in.Take<int32_t>() : 500;
    try {
      if (op >= 0xF8) {
        Search(*doc, x, y, gap, flags, shift);
      } else {
        switch (op % 12) {
          case 0: doc->SetAction(static_cast<TQZLEdAction>(flags % EnumCount<TQZLEdAction>())); break;
          case 1: case 2: doc->PickEditor(x, y, gap, shift, flags & 8); break;
          case 3: doc->MoveEditor(x, y, flags & 16 ? x / 7 : 0, flags & 16 ? y / 5 : 0, flags & 8, false); break;
          case 4: doc->MoveEditor(x, y, flags & 16 ? 5000 : 0, flags & 32 ? 2000 : 0, flags & 8, true); break;
          case 5: doc->UpEditor(x, y); break;
          case 6: doc->RightButton(x, y, gap, shift); break;
          case 7: doc->MoveGridEditor(x, y, flags & 16 ? x % 10000 : 1000, flags & 32 ? y % 10000 : 1000, flags & 8); break;
          case 8:
            TAct::SetMove(static_cast<TQZLMoveType>(flags % EnumCount<TQZLMoveType>()), static_cast<int16_t>(x % 40));
            break;
          case 9:
            if (doc->ItemsCount() > 0) {
              const int i = static_cast<int>(static_cast<uint64_t>(x) % static_cast<uint64_t>(doc->ItemsCount()));
              if (flags & 1)
                doc->AddToSelection(&doc->ItemAt(i), true);
              else
                doc->SetSelection(&doc->ItemAt(i), TQZLItemState::isSelected);
            }
            break;
          case 10:
            if (flags & 1)
              doc->MoveSelection(static_cast<float>(x) / 1000, static_cast<float>(y) / 1000, flags & 8, flags & 2);
            else
              doc->MoveSize(static_cast<float>(x) / 1000, static_cast<TQZLMoveOpt>(flags % EnumCount<TQZLMoveOpt>()),
                            flags & 8, flags & 2);
            break;
          default: doc->PickEditor(static_cast<int32_t>(x), shift, flags & 8); break;
        }
      }
    } catch (const std::exception&) {
      // Refusals (a polygon under three points, a kind not built) are allowed; what they leave is
      // checked below.
    }
    PND_FUZZ_REQUIRE(!doc->States().Contains(TPondariState::lsUpdating));
    CheckGrips(*doc);
  }
  try {
    doc->UpEditor(0, 0);
  } catch (const std::exception&) {
  }
  PND_FUZZ_REQUIRE(!doc->GestureOpen());
  // Undo back to the start gives the first save, and redo to the end the last.
  const std::string lastSave = doc->GetJsonString(false);
  for (int guard = 0; doc->UndoMark() > mark && guard < 100000; ++guard) doc->Undo();
  PND_FUZZ_REQUIRE(test::ItemRecords(*doc) == first);
  PND_FUZZ_REQUIRE(doc->GetJsonString(false) == firstSave);
  for (int guard = 0; !doc->IsRedoEmpty() && guard < 100000; ++guard) doc->Redo();
  PND_FUZZ_REQUIRE(doc->GetJsonString(false) == lastSave);
  TAct::Clear();
  return 0;
}
