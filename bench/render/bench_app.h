// The GUI application and the measuring services the painting benchmarks need, started once.
#pragma once

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include "render/render_startup.h"

namespace pnd::bench {

inline QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupRender();
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// One PDF page of aWidthMM x aHeightMM at aDpi, painted by aPaint into memory; its size in bytes.
template <class F>
qint64 PdfPageBytes(double aWidthMM, double aHeightMM, int aDpi, F&& aPaint) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(aDpi);
  writer.setPageSize(QPageSize(QSizeF(aWidthMM, aHeightMM), QPageSize::Millimeter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  {
    QPainter painter(&writer);
    aPaint(painter);
  }
  return buffer.size();
}

}  // namespace pnd::bench
