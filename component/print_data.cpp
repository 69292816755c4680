// The component's part of a print run: the answers of value lists and questions asked through
// the host, the preview copies of the data-bound items, and the printer choice.
#include <algorithm>

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QThread>

#include "component/cups_queue.h"
#include "component/host_ui.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/page_cells.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

// The version preview copies are read with.
constexpr int32_t kPreviewVersion = 3200;

// Creates a preview copy from an item record (type code first) through the creation by type
// code, which refuses a kind without a component class by name.
TPNDBaseItem& CreatePreviewCopy(TPNDBaseLabel& aOwner, TBinaryReader& aReader) {
  TPNDBaseItem* copy = CreateItemFromStream(aOwner, kPreviewVersion, TQZLReadType::rdPreview, aReader);
  if (!copy) throw ENotSupportedException("A preview copy of an item without a type code can not be created");
  return *copy;
}

}  // namespace

std::vector<std::string> TQtPrinterList::PrinterNames() const {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  return names;
}

std::string TQtPrinterList::DefaultPrinter() const { return QPrinterInfo::defaultPrinterName().toStdString(); }

std::string TQtPrinterList::Unavailable() const { return CupsDaemonProblem(); }

bool TPondariVCL::OnMainThread() const {
  if (QCoreApplication* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
  return std::this_thread::get_id() == fMainThread;
}

IHostUI& TPondariVCL::Host() const {
  if (!OnMainThread()) throw EInvalidOpException("Print-time prompts can only be shown on the main thread");
  if (!fHost) throw EInvalidOpException("No host user interface to ask with");
  return *fHost;
}

void TPondariVCL::CheckPrintData() {
  TPNDBaseLabel::CheckPrintData();
  TPNDData& data = Data();
  if ((data.HasList() || data.HasQuest()) && !OnMainThread())
    throw EInvalidOpException("Print-time prompts can only be shown on the main thread");
  if (data.HasList()) AskListValues();
  if (data.HasQuest()) AskQuestions();
  TPNDBasePrintInfo& info = PrintInfo();
  // The answers are part of what the plan was made from.
  info.SetPlannedFrom(PrintRunInputs(*this));
  // Emptying the copies is no edit of the document: whether it needs saving stays as it was.
  const bool modified = Modified();
  Clear(TQZLClearOpts{TQZLClear::clePreview}, true);
  SetModified(modified);
  if (info.FillType() == TQZLFillType::ftNone && !data.HasList() && !data.HasQuest()) return;

  // Copies go only to the cells that show a label on some page, so that they follow the labels
  // on a page and never the size of the sheet's grid.
  std::vector<std::pair<int32_t, int32_t>> cells;
  try {
    cells = RunCells(*this);
  } catch (const ERangeError&) {
    EmptyRun(*this);
    throw;
  }

  const int count = ItemsCount();
  for (int i = 0; i < count; ++i) {
    TPNDBaseItem& item = ItemAt(i);
    if (!item.Options().Contains(TQZLayerOp::lopVisible) || !item.Options().Contains(TQZLayerOp::lopPrint) ||
        !item.IsData())
      continue;
    TBinaryWriter writer;
    item.Write(writer);
    const std::string record = writer.TakeBytes();
    for (const auto& [r, c] : cells) {
      TBinaryReader reader(record);
      CreatePreviewCopy(*this, reader).PreviewPos(static_cast<int16_t>(c), static_cast<int16_t>(r));
    }
  }
}

int TPondariVCL::ListChoices(const TQZValList& aList, std::vector<std::string>& aItems) {
  aItems.clear();
  bool fill = false;
  if (OnGetListValues) OnGetListValues(this, aList.Name(), aItems, fill);
  if (!fill) aItems = aList.Values();
  for (size_t i = 0; i < aItems.size(); ++i)
    if (aItems[i] == aList.AnsText()) return static_cast<int>(i);
  return aItems.empty() ? -1 : 0;
}

void TPondariVCL::AskListValues() {
  TPNDData& data = Data();
  for (int i = 1; i <= data.NumListVal(); ++i) {
    TQZValList& list = *data.GetListVal(i);
    if (!list.Active()) continue;
    std::vector<std::string> items;
    const int selected = ListChoices(list, items);
    const std::optional<std::string> chosen =
        Host().ChooseFromList(TPNDMsg::GetDialogsValue("SelectText"), list.Name(), items, selected);
    if (chosen) list.SetAnsText(*chosen);
  }
}

void TPondariVCL::AskQuestions() {
  TPNDData& data = Data();
  for (int i = 1; i <= data.NumQuestions(); ++i) {
    TQZAskField& q = *data.GetAskField(i);
    if (!q.Active) continue;
    if (q.AskType == TQZLAskType::atText) {
      // A cancelled box answers its default, so the answer stays.
      const std::optional<std::string> text = Host().InputBox(q.Question, TPNDMsg::GetPropValue("Answer") + ":", q.AnsText);
      q.AnsText = text.value_or(q.AnsText);
      continue;
    }
    THostTypedQuestion asked;
    asked.caption = TPNDMsg::GetPropValue("Answer");
    asked.question = q.Question;
    asked.type = q.AskType;
    asked.integer = q.AnsInt;
    asked.number = q.AnsNumber;
    asked.dateTime = q.AnsDateTime;
    const std::optional<THostTypedAnswer> answer = Host().AskTypedAnswer(asked);
    if (!answer) continue;
    switch (q.AskType) {
      case TQZLAskType::atInteger:
        // The prompt takes no negative answers, and the stored answer has 32 bits.
        q.AnsInt = static_cast<int32_t>(std::clamp<int64_t>(answer->integer, 0, INT32_MAX));
        break;
      case TQZLAskType::atNumber: q.AnsNumber = answer->number; break;
      default: q.AnsDateTime = answer->dateTime; break;
    }
  }
}

void TPondariVCL::SetPrinterList(std::shared_ptr<IPrinterList> aList) { fPrinters = std::move(aList); }

std::string TPondariVCL::SelectedPrinter() const {
  std::lock_guard<std::mutex> lock(fPrinterLock);
  return fSelectedPrinter;
}

void TPondariVCL::SelectPrinter() {
  try {
    if (!fPrinters) fPrinters = std::make_shared<TQtPrinterList>();
    const std::vector<std::string> names = fPrinters->PrinterNames();
    const int32_t index = PrintInfo().PrinterIndex();
    if (names.empty() || index < 0 || static_cast<size_t>(index) >= names.size()) return;
    std::lock_guard<std::mutex> lock(fPrinterLock);
    fSelectedPrinter = names[static_cast<size_t>(index)];
  } catch (const std::exception&) {
    // the printer choice never stops a run
  }
}

}  // namespace pnd
