// The operations a platform descendant supplies. The document itself never creates an item
// class, shows a dialog, touches a printer or reads a platform file format; a descendant that
// leaves one of these out gets the abstract-method error when it is called.
#include "document/base_label.h"
#include "document/lib_symbol.h"
#include "foundation/exceptions.h"

namespace pnd {

namespace {

// Gives each operation listed here a body that ends in an exception, so a missing override shows
// itself when the operation is called and not when the program is built. The bodies ignore their
// arguments, which is why the parameters have no names, and touch no member of the document. All
// but one go through a shared helper that raises the abstract-method error; map composition throws
// its own exception with its own text. The helper is marked noreturn, so functions with a result
// need no return statement after the call.
[[noreturn]] void Abstract() { throw EAbstractError("Abstract Error"); }

}  // namespace

// The throw comes before any item exists, so the document is left as it was. A caller gets an
// exception here, not a null pointer, and a null test on the result does not catch a missing
// override.
TPNDBaseItem* TPNDBaseLabel::NewText(int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewParagraph(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewRichText(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewPoint(int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewLine(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewArrowLine(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
// The coordinate list is not looked at: an empty list or one with an odd number of values raises
// the same error as a full one.
TPNDBaseItem* TPNDBaseLabel::NewPolyLine(const std::vector<int64_t>&) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewBezier(const std::vector<int64_t>&) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewArc(int64_t, int64_t, int64_t, float, float) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewArc3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewRectangle(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewPackage(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewPolygon(const std::vector<int64_t>&) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewCircle(int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewCircle2P(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewCircle3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewSector(int64_t, int64_t, int64_t, float, float) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewSector2P(int64_t, int64_t, int64_t, int64_t, float, float) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewSector3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, float, float) {
  Abstract();
}
TPNDBaseItem* TPNDBaseLabel::NewLevel(int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewEllipse(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewBarcode(int64_t, int64_t, const std::string&, TQZLBarType) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewPDF417(int64_t, int64_t, const std::string&) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewDataMatrix(int64_t, int64_t, const std::string&) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewQRCode(int64_t, int64_t, const std::string&) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewImage(int64_t, int64_t, int64_t, int64_t, const std::string&, bool) {
  Abstract();
}
TPNDBaseItem* TPNDBaseLabel::NewFlow(int64_t, int64_t, int64_t, int64_t, TQZLFlowType) { Abstract(); }
// The numbers here are 32 and 16 bits wide, unlike the 64-bit coordinates of the other item
// functions. An override must repeat these exact types; with int64_t it would be a different
// function and this body would still run.
TPNDBaseItem* TPNDBaseLabel::NewLink(int32_t, int32_t, int16_t, int16_t, TQZLinkType) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewPolyLink(int32_t, int32_t, int16_t, int16_t, TQZLinkType,
                                         const std::vector<int64_t>&) {
  Abstract();
}
TPNDBaseItem* TPNDBaseLabel::NewTable(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewPolyText(int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewRank(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewNutriScore(int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewSymbol(int64_t, int64_t) { Abstract(); }
// Ownership of the result is part of the signature: an override hands the caller a unique_ptr,
// where the item functions return a plain pointer. It is also const, so an override without const
// does not replace it.
std::unique_ptr<TPNDBaseLibSymbol> TPNDBaseLabel::NewLibSymbol() const { Abstract(); }
// The bool result is never produced here. Code that tests only for false still has to let the
// exception pass or catch it.
bool TPNDBaseLabel::LoadLibSymbol(const std::string&, const std::string&, bool) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewDim(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewDimAngle(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                                         int64_t, int64_t) {
  Abstract();
}
TPNDBaseItem* TPNDBaseLabel::NewDimRadial1(int64_t, int64_t, int64_t, float) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewDimRadial2(int64_t, int64_t, int64_t, float) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewDimDiameter1(int64_t, int64_t, int64_t, float) { Abstract(); }
TPNDBaseItem* TPNDBaseLabel::NewDimDiameter2(int64_t, int64_t, int64_t, float) { Abstract(); }
void TPNDBaseLabel::AskListValues() { Abstract(); }
void TPNDBaseLabel::AskQuestions() { Abstract(); }
void TPNDBaseLabel::SelectPrinter() { Abstract(); }
void TPNDBaseLabel::CreateElementFromStream(const std::vector<uint8_t>&) { Abstract(); }
void TPNDBaseLabel::PasteSelection() { Abstract(); }
void TPNDBaseLabel::Print() { Abstract(); }
// Raised before the export kind or file name is examined, so no output file is begun.
void TPNDBaseLabel::ExportDoc(TQZLExport, const std::string&, int32_t, float, int16_t, bool, bool, bool) {
  Abstract();
}
// A missing file and an existing one give the same error, since the name is not used and the disk
// is not touched.
void TPNDBaseLabel::LoadFromFile(const std::string&) { Abstract(); }
void TPNDBaseLabel::SaveToFile(const std::string&, TQZLExt) { Abstract(); }

// The exception type differs from the one above. A handler written for EAbstractError alone is not
// enough to cover this call unless the two types are related; catch ENotSupportedException to
// detect that map composition is absent.
void TPNDBaseLabel::ComposeImage(const std::string&, const std::string&, int32_t, int32_t, int32_t) {
  throw ENotSupportedException("Map composition is not implemented by this Pondari class");
}

}  // namespace pnd
