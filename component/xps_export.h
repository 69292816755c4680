// The XPS form of the export: an Open Packaging ZIP of one fixed document with one fixed page,
// whose content is the painted page as a PNG picture filling it (an image brush).
#pragma once

class QImage;
class QIODevice;

namespace pnd {

// Writes aPage to aDevice as an XPS package whose one page is aWidth x aHeight XPS units (96 per
// inch), the picture (which must record its resolution) stretched over it. A failure raises
// EInvalidOpException.
void WriteXpsPage(const QImage& aPage, double aWidth, double aHeight, QIODevice& aDevice);

}  // namespace pnd
