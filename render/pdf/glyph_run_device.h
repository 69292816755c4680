// A paint device that writes text as text (characters with their glyphs) rather than as shapes.
// QPainter::drawGlyphRun hands an engine that is not a QPaintEngineEx a text item without its
// characters; the text painters tell such a device, just before each glyph run they draw, which
// characters the run's glyphs stand for and how they were shaped, and before each colour glyph's
// picture, which characters it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QGlyphRun>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

namespace pnd {

// One shaped run as drawn: the glyphs of one face, in the order of their characters: left to
// right, or right to left in a right-to-left run (the glyph run itself is drawn left to right).
struct TGlyphRunText {
  QGlyphRun glyphs;             // the glyph run given to the painter (positions: pen plus offset)
  QString text;                 // the characters of the run, in logical order
  std::vector<int> clusters;    // per glyph: UTF-16 index in text of the first character it stands for
  std::vector<double> advances; // per glyph: its advance, in the run's pixel size units
  std::vector<QPointF> offsets; // per glyph: its offset from the pen, y downwards
  double originX = 0;           // the run's left end (y is 0)
  bool rtl = false;             // the run reads right to left
  bool inRtl = false;           // it stands inside right-to-left text (a run of numbers or a flag too)
  std::string faceFile;         // the face the glyphs come from: its file and index in it
  int faceIndex = 0;
  QTransform device;            // the run's coordinates to the device's
};

// A colour glyph drawn as a picture, with the characters it stands for: those of its cluster and
// of the glyphs without a picture after it (blanks), over their advances.
struct TGlyphPicture {
  QString text;     // empty for a further picture of the same cluster
  QSize pixels;     // the picture's size in pixels
  QRectF box;       // where it is drawn, in the text's coordinates (y down, the baseline at 0)
  double em = 0;    // the text's size in those coordinates
  double left = 0;  // the pen's way over the characters
  double right = 0;
  double width = 0;  // the pen's way over the whole line, from the origin
  QTransform device; // the text's coordinates to the device's
  bool rtl = false;  // it stands inside right-to-left text
};

class TGlyphRunDevice {
 public:
  virtual ~TGlyphRunDevice() = default;
  // Whether the device is to be told at all: one that records nothing now is drawn on as any other
  // device, without the runs' characters being gathered for it.
  virtual bool TextWanted() const { return true; }
  // The run that the next text item drawn on the device shows; null once it has been drawn.
  virtual void NextGlyphRun(const TGlyphRunText* aRun) = 0;
  // The colour glyph that the next picture drawn on the device shows; null once it has been drawn.
  virtual void NextPicture(const TGlyphPicture* /*aPicture*/) {}
};

}  // namespace pnd
