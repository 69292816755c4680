// What painting fuzz targets start: the measuring services and one offscreen GUI application.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "document/base_label.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/render_startup.h"

namespace pnd::fuzz {

inline void StartPainting() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  StartupRender();
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
}

// aPaint with a drawing context of each state a document is drawn in: the label view and the
// export state into an image, printing into a PDF that is thrown away.
template <class F>
void PaintPasses(const TPNDBaseLabel& aDoc, F&& aPaint) {
  QImage image(151, 113, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  for (TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport}) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, aDoc);
    aPaint(drw);
  }
  QPdfWriter writer(QStringLiteral("/dev/null"));
  writer.setResolution(96);
  QPainter printer(&writer);
  TPNDDraw drw;
  FillDrawContext(drw, printer, TQZLDrawState::dsPrint, aDoc);
  aPaint(drw);
}

// Every item of aDoc drawn in each of those states (printed in the print state).
inline void PaintItems(const TPNDBaseLabel& aDoc) {
  PaintPasses(aDoc, [&](TPNDDraw& drw) {
    for (int i = 0; i < aDoc.ItemsCount(); ++i) {
      try {
        if (drw.aG != nullptr)
          aDoc.ItemAt(i).PrintElement(drw);
        else
          aDoc.ItemAt(i).DrawElement(drw);
      } catch (const ECodeNotEncodable&) {
        // A code its symbology cannot encode is refused on paper and in exports, clearly.
      }
    }
  });
}

}  // namespace pnd::fuzz
