// The text layer of the PDF files the engine writes.
//
// Qt's PDF writer makes each font's to-Unicode map from the face's character map, so a glyph that
// shaping reached (a conjunct, a ligature, a contextual form) or that two characters share gives a
// reader no text or the wrong one, and a colour glyph drawn as a picture gives none. The painters
// know each glyph's cluster and characters: a PDF device records them as they are drawn, and once
// Qt has written the file, the record is laid over it as marked content with /ActualText, the text
// of each run in logical order, of each character of a right-to-left run at its own place, and of
// each colour glyph's picture.
#pragma once

#include <string>
#include <vector>

#include <QPdfWriter>
#include <QPrinter>

#include "render/glyph_run_device.h"

namespace pnd {

class TPdfTextRecord : public TGlyphRunDevice {
 public:
  // A glyph run as drawn: the glyphs in the order drawn (left to right) with their characters.
  struct TRun {
    std::string face;               // the face's file and index
    double pixelSize = 0;
    std::vector<uint32_t> glyphs;   // glyph ids, in the order drawn
    std::vector<QPointF> positions; // where each is drawn (y down)
    std::vector<int> clusters;      // per glyph drawn: UTF-16 index in text of its first character
    std::vector<double> advances;   // per glyph drawn
    QString text;                   // the run's characters in logical order
    double originX = 0;
    bool rtl = false;
  };
  // A colour glyph's picture and its characters.
  struct TPicture {
    QString text;
    QSize pixels;
    QRectF box;
    double em = 0;
    double left = 0, right = 0;
  };
  struct TMark {
    bool picture = false;
    TRun run;
    TPicture image;
  };

  void NextGlyphRun(const TGlyphRunText* aRun) override;
  void NextPicture(const TGlyphPicture* aPicture) override;
  // What is drawn from now on goes on the next page.
  void NextPage();
  // Whether what is drawn is recorded (on by default).
  void SetRecording(bool aOn) { fRecording = aOn; }
  const std::vector<std::vector<TMark>>& Pages() const { return fPages; }

  // aPdf, as Qt wrote it from what was recorded, with the text layer laid over each page. A page
  // whose content does not show what was recorded, in that order and with those glyphs, is left as
  // it was rather than given wrong text; aUntouched (when given) counts such pages. Throws
  // EInvalidOpException when the file cannot be read or written.
  std::string AddTextLayer(const std::string& aPdf, int* aUntouched = nullptr) const;

 private:
  std::vector<std::vector<TMark>> fPages = std::vector<std::vector<TMark>>(1);
  bool fRecording = true;
};

// A PDF writer that records what the text painters draw on it.
class TPdfTextWriter : public QPdfWriter, public TPdfTextRecord {
 public:
  explicit TPdfTextWriter(QIODevice* aDevice) : QPdfWriter(aDevice) {}
  bool newPage() override;
};

// A printer that records what the text painters draw on it while it prints into a PDF file.
class TPdfTextPrinter : public QPrinter, public TPdfTextRecord {
 public:
  explicit TPdfTextPrinter(PrinterMode aMode) : QPrinter(aMode) {}
  bool newPage() override;
};

}  // namespace pnd
