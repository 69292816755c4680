// The text layer of the PDF files the engine writes.
//
// Qt's PDF writer makes each font's to-Unicode map from the face's character map alone: a glyph
// that shaping reached (a conjunct, a ligature, a contextual form) gives a reader no text, one that
// several characters share gives the lowest of them (a Kangxi radical for an ideograph, a tab for a
// blank), and a colour glyph drawn as a picture gives none. The painters know each glyph's cluster
// and characters: a PDF device records them as they are drawn, and once Qt has written the file:
//  - each embedded font whose map would read differently gets a map from what was drawn: a glyph
//    that is its cluster's only glyph stands for the whole cluster, the glyphs of a larger cluster
//    for its characters in the order a reader meets them;
//  - a cluster that no map can tell (its glyphs drawn in another order than its characters, or a
//    glyph that stands for other characters elsewhere) is marked with its text (/ActualText);
//  - each colour glyph's picture gets one invisible glyph over it whose map gives its characters.
// A file that needs none of it is handed back as Qt wrote it. Readers that read only the maps
// (pdf.js, pdfminer) and those that also read marked content (poppler, PDFium, MuPDF) reorder
// right-to-left text themselves: glyphs are left where Qt drew them, in the order drawn.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPdfWriter>
#include <QPrinter>
#include <QTransform>

#include "render/pdf/glyph_run_device.h"

namespace pnd {

class TPdfTextRecord : public TGlyphRunDevice {
 public:
  // A glyph run as drawn: the glyphs in the order drawn (left to right) with their characters.
  struct TRun {
    size_t face = 0;                // the face's index in Faces()
    double pixelSize = 0;
    QList<quint32> glyphs;          // glyph ids, in the order drawn
    QList<QPointF> positions;       // where each is drawn (y down)
    std::vector<int> clusters;      // per glyph drawn: UTF-16 index in text of its first character
    std::vector<double> advances;   // per glyph drawn
    QString text;                   // the run's characters in logical order
    bool rtl = false;
    bool turned = false;            // drawn other than upright
    bool inRtl = false;             // it stands inside right-to-left text
  };
  // A colour glyph's picture and its characters.
  struct TPicture {
    QString text;
    QRectF box;       // in the text's coordinates (y down, the baseline at 0)
    QRectF page;      // where it lies on the page, in points (y up)
    double em = 0;
    double left = 0, right = 0;
    bool rtl = false;  // it stands inside right-to-left text
    double width = 0;  // the pen's way over its whole line, from the origin
  };
  // The recording (the source file's own): the pages drawn, written out compactly run by run as
  // they are drawn, with what the layer needs to know of all of them (each face's codes and the
  // texts and widths wanted of them).
  class TState {
   public:
    virtual ~TState() = default;
  };

  TPdfTextRecord();

  bool TextWanted() const override { return fRecording; }
  void NextGlyphRun(const TGlyphRunText* aRun) override;
  void NextPicture(const TGlyphPicture* aPicture) override;
  // What is drawn from now on goes on the next page.
  void NextPage();
  // Whether what is drawn is recorded (on by default).
  void SetRecording(bool aOn) { fRecording = aOn; }
  // Whether anything was recorded: without it AddTextLayer hands the file back as it is.
  bool Recorded() const;
  // The faces of the runs: each face file and index in it.
  const std::vector<std::pair<std::string, int>>& Faces() const { return fFaces; }

  // aPdf, as Qt wrote it from what was recorded, with the text layer: changed to-Unicode maps,
  // marked clusters and the pictures' invisible glyphs, where they are needed; aPdf itself when
  // nothing is. A run whose text object cannot be found as recorded, or whose font cannot be told
  // apart, keeps the text Qt gave it; aUntouched (when given) counts such runs and pictures. The
  // file is written again, one revision: its objects as they stand but those that change, the new
  // ones after them. Pages are read back from the recording and edited one at a time, so that
  // neither the recording nor the layer's work grows with the number of pages. Throws
  // EInvalidOpException when the file cannot be read, edited or written as it stands, or the
  // recording could not be kept.
  // (aPdf is taken by value: a file handed over is handed back, not copied, when nothing changes.)
  std::string AddTextLayer(std::string aPdf, int* aUntouched = nullptr) const;

 protected:
  // The device's pixels to the page's points (y up).
  virtual QTransform DeviceToPoints() const = 0;

 private:
  std::unique_ptr<TState> fState;
  std::vector<std::pair<std::string, int>> fFaces;
  size_t fLastFace = 0;
  bool fRecording = true;
};

// A PDF writer that records what the text painters draw on it.
class TPdfTextWriter : public QPdfWriter, public TPdfTextRecord {
 public:
  explicit TPdfTextWriter(QIODevice* aDevice) : QPdfWriter(aDevice) {}
  bool newPage() override;

 protected:
  QTransform DeviceToPoints() const override;
};

// A printer that records what the text painters draw on it while it prints into a PDF file.
class TPdfTextPrinter : public QPrinter, public TPdfTextRecord {
 public:
  explicit TPdfTextPrinter(PrinterMode aMode) : QPrinter(aMode) {}
  bool newPage() override;

 protected:
  QTransform DeviceToPoints() const override;
};

}  // namespace pnd
