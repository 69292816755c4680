// The component's property launchers offscreen, the modal windows driven by a timer: OK writes
// the window's values back in one update bracket, Cancel keeps only what the window changed
// directly, interactive documents and other threads open nothing, and the symbol definition
// windows add or only show a definition.
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "component/dialogs/drawing_dialog.h"
#include "component/dialogs/json_data_dialog.h"
#include "component/dialogs/json_text.h"
#include "component/dialogs/labelling_dialog.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/pondari_vcl.h"
#include "document/change_kinds.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/document_fixture.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"
#include "support/user_decimal.h"
#include "support/when_shown.h"

namespace pnd {
namespace {

using test::WhenShown;

// Each test starts with its own document, wired to a host that records dialogs and messages and to
// an observer that counts change notifications. A launcher runs its window modally and returns
// only after the window closes, so a test queues its driver with WhenShown first, then calls the
// launcher, and checks the document once the call has returned.
class PropertyLaunchers : public ::testing::Test {
 protected:
  PropertyLaunchers() {
    doc->SetHostUI(&host);
    doc->Attach(&view);
  }
  // Members are destroyed in reverse order, so view goes before doc. Detaching here keeps the
  // document from holding a pointer to a dead observer while it is torn down itself.
  ~PropertyLaunchers() override { doc->Detach(&view); }

  // Whether the call opened a modal window; one that opens is closed at once.
  template <typename Call>
  bool OpensAWindow(Call&& aCall) {
    bool opened = false;
    // Queued before the call because a modal window blocks it: the window's own event loop then
    // fires the timer, which closes the window and lets aCall return.
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = true;
        modal->close();
      }
    });
    aCall();
    // When nothing opened, the timer is still pending. It must fire here, while the local it
    // captures by reference is alive; left queued, it would write to a dead stack frame during a
    // later event loop.
    QCoreApplication::processEvents();
    return opened;
  }

  // The declaration order matters: pin and host are built before the document and outlive it, so
  // the host pointer given to doc stays valid for the document's whole life.
  test::TUserDecimal pin{"."};
  test::TRecordingHostUI host;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  test::TRecordingObserver view{kObserverView};
};

TEST_F(PropertyLaunchers, LabellingOkWritesTheWindowBackInOneBracket) {
  doc->Data().AddListVal("Sizes");
  WhenShown<TfLabelling>([](TfLabelling* w) {
    w->seWidth->SetValue(62.5L);
    w->seHeight->SetValue(40);
    w->seRows->SetAsInteger(4);
    w->seColumns->SetAsInteger(3);
    w->edName->setText("Boxes");
    w->RaBuHor->setChecked(true);
    w->edNumLabs->SetAsInteger(12);
    w->edRepetition->SetAsInteger(2);
    w->edFirstRow->SetAsInteger(2);
    w->edFirstCol->SetAsInteger(3);
    w->cbData->setCurrentText("Orders");
    w->ckLinkData->setChecked(true);
    QTest::mouseClick(w->butOK, Qt::LeftButton);
  });
  doc->EditProperties();
  const TPNDMeasure& m = doc->Measure();
  EXPECT_FLOAT_EQ(m.Width(), 62.5f);
  EXPECT_FLOAT_EQ(m.Height(), 40);
  EXPECT_EQ(m.Rows(), 4);
  EXPECT_EQ(m.Columns(), 3);
  EXPECT_EQ(m.LabelName(), "Boxes");
  const TPNDBasePrintInfo& info = doc->PrintInfo();
  EXPECT_EQ(info.Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(info.NumLabs(), 12);
  EXPECT_EQ(info.Repetition(), 2);
  EXPECT_EQ(info.FirstRow(), 2);
  EXPECT_EQ(info.FirstCol(), 3);
  EXPECT_EQ(doc->Data().DataSel(), "Orders");
  EXPECT_TRUE(doc->Data().LinkData());
  // Width, height, rows, columns and name all changed, yet the observer hears of the measure once,
  // because the writes share one update bracket.
  EXPECT_EQ(view.Count(ChangeCode(TQZChangeKind::ckMeasure)), 1);
}

TEST_F(PropertyLaunchers, LabellingCancelKeepsOnlyTheDirectChanges) {
  const float width = doc->Measure().Width();
  WhenShown<TfLabelling>([this](TfLabelling* w) {
    w->seWidth->SetValue(99);
    w->edNumLabs->SetAsInteger(50);
    w->cbData->setCurrentText("Orders");
    // The answer has to be waiting before the click, since the add-counter button asks the host
    // for the name while the click is being handled.
    host.inputAnswers = {std::string("Lot")};
    QTest::mouseClick(w->butAddCounter, Qt::LeftButton);
    QTest::mouseClick(w->butCancel, Qt::LeftButton);
  });
  doc->EditProperties();
  EXPECT_FLOAT_EQ(doc->Measure().Width(), width);
  EXPECT_EQ(doc->PrintInfo().NumLabs(), 1);
  EXPECT_EQ(doc->Data().DataSel(), "");
  ASSERT_EQ(doc->CounterCount(), 1);  // made by the window itself
  // Counters are numbered from 1, so with a count of 1 the only valid index is 1.
  EXPECT_EQ(doc->GetCounter(1)->Name, "Lot");
  EXPECT_EQ(view.Count(ChangeCode(TQZChangeKind::ckMeasure)), 0);
}

TEST_F(PropertyLaunchers, DrawingOkWritesBackAndCancelNothing) {
  // The editor mode decides which window EditProperties opens: TfDrawing here, TfLabelling in the
  // tests that leave the mode alone.
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  WhenShown<TfDrawing>([](TfDrawing* w) {
    w->seScale->SetAsInteger(20);
    w->edTitle->setText("Plan");
    QTest::mouseClick(w->butOK, Qt::LeftButton);
  });
  doc->EditProperties();
  EXPECT_EQ(doc->Measure().DrawScale(), 20);
  EXPECT_EQ(doc->Measure().Title, "Plan");
  EXPECT_TRUE(doc->Measure().ContinousPaper());
  WhenShown<TfDrawing>([](TfDrawing* w) {
    w->seScale->SetAsInteger(30);
    // Closing the window without a button counts as Cancel: the 30 is dropped and the scale stays
    // at the 20 written by the first round.
    w->close();
  });
  doc->EditProperties();
  EXPECT_EQ(doc->Measure().DrawScale(), 20);
}

TEST_F(PropertyLaunchers, NothingOpensInInteractiveModeOrOffTheMainThread) {
  doc->SetEditorMode(TQZLEditorMode::emInteractive);
  EXPECT_FALSE(OpensAWindow([&] { doc->EditProperties(); }));
  EXPECT_FALSE(OpensAWindow([&] { doc->EditSymbolDef(); }));  // no current symbol

  // Back in a mode where the launchers do open windows, so the refusals below can come only from
  // the calling thread.
  doc->SetEditorMode(TQZLEditorMode::emLabelling);
  int refused = 0;
  std::thread worker([&] {
    for (auto call : {&TPondariVCL::EditProperties, &TPondariVCL::AddSymbolDef, &TPondariVCL::EditSymbolDef}) {
      // Caught inside the loop so that one refusal doesn't hide the next launcher, and because an
      // exception leaving the thread function would end the whole process.
      try {
        (doc.get()->*call)();
      } catch (const EInvalidOpException&) {
        ++refused;
      }
    }
  });
  worker.join();
  // The plain int is safe to read here because the worker was joined first.
  EXPECT_EQ(refused, 3);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(PropertyLaunchers, AddSymbolDefAddsTheTemplateOrSelectsAnExistingGuid) {
  std::string shown;
  WhenShown<TfJsonData>([&](TfJsonData* w) {
    shown = w->JsonText();
    QTest::mouseClick(w->butOK, Qt::LeftButton);
  });
  doc->AddSymbolDef();
  // The GUID is new each time, so only its form can be checked: upper-case hex, with the 4 and the
  // [89AB] that mark a random (version 4) GUID. The rest of the template must match exactly,
  // without any white space.
  const std::regex expected(
      R"(\{"Version":1,"Name":"","Category":"","ID":"\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\}",)"
      R"("Units":"mm","InsertX":0,"InsertY":0,"Def":\[\]\})");
  EXPECT_TRUE(std::regex_match(shown, expected)) << shown;
  ASSERT_EQ(doc->SymbolCount(), 1);
  ASSERT_NE(doc->CurrentLibSym(), nullptr);
  const std::string first = doc->CurrentLibSym()->Guid();
  EXPECT_NE(shown.find(first), std::string::npos);

  // A second definition, then one with the first's GUID: it only becomes current again.
  WhenShown<TfJsonData>([](TfJsonData* w) { QTest::mouseClick(w->butOK, Qt::LeftButton); });
  doc->AddSymbolDef();
  ASSERT_EQ(doc->SymbolCount(), 2);
  EXPECT_NE(doc->CurrentLibSym()->Guid(), first);
  WhenShown<TfJsonData>([&](TfJsonData* w) {
    std::string text = w->JsonText();
    // The 6 skips the characters of "ID":" and lands on the first character of the value. The
    // replacement runs up to the closing quote, so it swaps all 38 characters of the braced GUID:
    // 32 digits, 4 hyphens and 2 braces.
    const size_t id = text.find("\"ID\":\"") + 6;
    text.replace(id, text.find('"', id) - id, first);
    w->MemJson->setPlainText(QString::fromStdString(text));
    QTest::mouseClick(w->butOK, Qt::LeftButton);
  });
  doc->AddSymbolDef();
  // The count stays at 2 while the current symbol moves from the second definition back to the
  // first.
  EXPECT_EQ(doc->SymbolCount(), 2);
  EXPECT_EQ(doc->CurrentLibSym()->Guid(), first);

  // Cancel adds nothing; a definition its parser refuses is reported and adds nothing.
  WhenShown<TfJsonData>([](TfJsonData* w) { QTest::mouseClick(w->butCancel, Qt::LeftButton); });
  doc->AddSymbolDef();
  WhenShown<TfJsonData>([](TfJsonData* w) {
    w->MemJson->setPlainText(R"({"Version":1,"ID":"{X}","Units":"furlong","Def":7})");
    QTest::mouseClick(w->butOK, Qt::LeftButton);
  });
  doc->AddSymbolDef();
  EXPECT_EQ(doc->SymbolCount(), 2);
  // One message in total: the refused definition reported itself once, and neither the earlier
  // additions nor the Cancel reported anything.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, THostMessageKind::Error);
  EXPECT_FALSE(host.messages[0].text.empty());
}

TEST_F(PropertyLaunchers, EditSymbolDefOnlyShowsTheDefinition) {
  WhenShown<TfJsonData>([](TfJsonData* w) { QTest::mouseClick(w->butOK, Qt::LeftButton); });
  doc->AddSymbolDef();
  const std::string before = doc->CurrentLibSym()->JsonDef();
  WhenShown<TfJsonData>([&](TfJsonData* w) {
    // The formatted text can hold carriage returns, but QPlainTextEdit gives its lines back
    // separated by a bare line feed, so they are dropped before comparing.
    EXPECT_EQ(w->MemJson->toPlainText().toStdString(), [&] {
      std::string lf;
      for (const char c : FormatJsonText(before))
        if (c != '\r') lf += c;
      return lf;
    }());
    // The text is changed and then confirmed with OK, the case most likely to write back; the
    // stored definition must still equal the copy taken before.
    w->MemJson->setPlainText(R"({"Name":"changed"})");
    QTest::mouseClick(w->butOK, Qt::LeftButton);
  });
  doc->EditSymbolDef();
  EXPECT_EQ(doc->CurrentLibSym()->JsonDef(), before);
}

}  // namespace
}  // namespace pnd
