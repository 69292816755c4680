// The background-margins window.
#include "component/dialogs/back_margins_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "foundation/message_catalogue.h"

namespace pnd {

TfBackMargins::TfBackMargins(QWidget* aParent) : QDialog(aParent) {
  setFixedSize(284, 221);
  auto* grid = new QGridLayout(this);
  // Adds one margin edit with its label in the grid row above it, so each margin takes two rows.
  // The four calls form a cross: top in rows 0 and 1, left and right in rows 2 and 3, bottom in
  // rows 4 and 5. The buttons follow in row 6.
  auto margin = [&](const char* aName, int aRow, int aColumn) {
    auto* e = new TPNDSpinEditFloat(this);
    e->setObjectName(aName);
    e->SetDigits(2);
    e->SetIncrement(0.5L);
    auto* l = new QLabel(this);
    // Skips the eight characters of "seMargin", so seMarginTop gets the label labTop. Ini looks
    // the labels up by these names and uses the result unchecked, so a renamed edit must keep a
    // prefix of that length.
    l->setObjectName(QString("lab") + (aName + 8));
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l, aRow, aColumn);
    grid->addWidget(e, aRow + 1, aColumn);
    return e;
  };
  seMarginTop = margin("seMarginTop", 0, 1);
  seMarginLeft = margin("seMarginLeft", 2, 0);
  seMarginRight = margin("seMarginRight", 2, 2);
  seMarginBottom = margin("seMarginBottom", 4, 1);
  butOK = NamedButton(this, "butOK");
  butCancel = NamedButton(this, "butCancel");
  grid->addWidget(butOK, 6, 1);
  grid->addWidget(butCancel, 6, 2);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfBackMargins::Ini(TPondariVCL* aLabel, int aIdxLayer) {
  setWindowTitle(Q(TPNDMsg::GetDialogsValue("BackMargins")));
  findChild<QLabel*>("labTop")->setText(Q(TPNDMsg::GetPropValue("Top")));
  findChild<QLabel*>("labLeft")->setText(Q(TPNDMsg::GetPropValue("Left")));
  findChild<QLabel*>("labBottom")->setText(Q(TPNDMsg::GetDialogsValue("Bottom")));
  findChild<QLabel*>("labRight")->setText(Q(TPNDMsg::GetDialogsValue("Right")));
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  butCancel->setText(Q(TPNDMsg::GetDialogsValue("Cancel")));
  const TPNDLayer* layer = aLabel->GetLayer(aIdxLayer);
  // Without such a layer the window still has its captions, and the edits keep the values they
  // had.
  if (layer == nullptr) return;
  seMarginTop->SetValue(layer->ImgMarTop());
  seMarginLeft->SetValue(layer->ImgMarLeft());
  seMarginBottom->SetValue(layer->ImgMarBottom());
  seMarginRight->SetValue(layer->ImgMarRight());
}

}  // namespace pnd
