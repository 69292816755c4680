// Library files: the category list, the header, the definitions; loading with a category filter.
#include "items/text/symbol_library.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/file_replace.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Turns a symbol library into one run of bytes and back: category list, header number, library
// category, definition count, then the definitions. Loading passes the preamble and decodes
// definitions in turn, either keeping those that match a category filter or stopping at the first
// GUID or name match and handing a clone to a label. The library owns its definitions through
// fSymbols, while fCurrentSym merely points into them, so loading and assigning reset it.
// SaveToStream writes the same fields in the order the readers expect, so a layout change has to
// touch both sides.
constexpr int32_t kLibraryHeader = 3200;

// A definition of category "Road" in library "Signs" gets the key "Signs/Road", one without a
// category just "Signs". SaveToStream builds its list lines the same way, so a listed line works
// as a filter.
std::string FilterKey(const std::string& aLibrary, const TPNDBaseLibSymbol& aSymbol) {
  return aSymbol.Category().empty() ? aLibrary : aLibrary + "/" + aSymbol.Category();
}

// The definition count, checked before anything is allocated for it.
int32_t ReadDefinitionCount(TBinaryReader& bR) {
  const size_t at = bR.Position();
  const int32_t n = bR.ReadInt32();
  // A definition takes at least one byte, so a count above the bytes left cannot be right. The
  // sign is tested first because a negative number would turn huge in the cast.
  if (n < 0 || static_cast<size_t>(n) > bR.Remaining())
    throw EReadError("Invalid symbol definition count " + std::to_string(n) + " at offset " + std::to_string(at));
  return n;
}

// Category list, header number and header; the category read is returned.
std::string ReadPreamble(TBinaryReader& bR, TPNDBaseLibrary& aLibrary) {
  // The category list is read just to move past it to the header.
  bR.ReadString();
  bR.ReadInt32();  // the header number is not tested
  aLibrary.ReadHeader(bR);
  return aLibrary.Category();
}

}  // namespace

std::string ReadSymbolLibraryFile(const std::string& aFileName) {
  if (NoSuchFile(aFileName)) throw EFileNotFoundException("Cannot open file \"" + aFileName + "\". The file does not exist");
  return ReadWholeFile(aFileName);
}

TPNDBaseLibSymbol* TPNDBaseLibrary::GetSymbol(int aIndex) const {
  if (aIndex < 1 || aIndex > NumSymbols()) return nullptr;
  return fSymbols[static_cast<size_t>(aIndex - 1)].get();
}

void TPNDBaseLibrary::WriteHeader(TBinaryWriter& bW) const {
  bW.WriteInt32(kLibraryHeader);
  bW.WriteString(fCategory);
}

void TPNDBaseLibrary::ReadHeader(TBinaryReader& bR) { fCategory = bR.ReadString(); }

TPNDLibSymbol& TPNDLibrary::AddSymbol(const std::string& aName, const std::string& aCategory,
                                      const std::string& aNote, TQZLUnits aUnit, float aInsertX, float aInsertY) {
  std::unique_ptr<TPNDLibSymbol> symbol = TPNDLibSymbol::AddSymbol(aName, aCategory, aNote, aUnit, aInsertX, aInsertY);
  // The reference is taken before the move. It stays valid while the vector grows, as only the
  // owning pointers are relocated, and ends with Clear.
  TPNDLibSymbol& ref = *symbol;
  fSymbols.push_back(std::move(symbol));
  return ref;
}

void TPNDLibrary::AssignLib(const TPNDBaseLabel& aSource) {
  // Reset before Clear destroys the definition it may point to.
  fCurrentSym = nullptr;
  Clear();
  for (int i = 1; i <= aSource.SymbolCount(); ++i) fSymbols.push_back(aSource.GetSymbol(i)->Clone());
}

std::string TPNDLibrary::CategoryList(const std::string& aFileName) {
  const std::string bytes = ReadSymbolLibraryFile(aFileName);
  TBinaryReader reader(bytes);
  return reader.ReadString();
}

bool TPNDLibrary::FindSymbolByGuid(const std::string& aGuid) {
  for (const auto& symbol : fSymbols)
    if (SameTextAscii(symbol->Guid(), aGuid)) {
      // The cast is unchecked, so whatever is put into fSymbols must be a TPNDLibSymbol.
      fCurrentSym = static_cast<TPNDLibSymbol*>(symbol.get());
      return true;
    }
  return false;
}

bool TPNDLibrary::FindSymbolByName(const std::string& aName) {
  for (const auto& symbol : fSymbols)
    if (SameTextAscii(symbol->Name(), aName)) {
      fCurrentSym = static_cast<TPNDLibSymbol*>(symbol.get());
      return true;
    }
  return false;
}

void TPNDLibrary::LoadFromFile(const std::string& aFileName, const std::string& aCategory) {
  fCurrentSym = nullptr;
  Clear();
  // The temporary string lives until this full expression ends, so the view passed on stays valid
  // throughout the call.
  LoadFromStream(ReadSymbolLibraryFile(aFileName), aCategory);
}

// Appends to the definitions already held; LoadFromFile is what clears them first.
void TPNDLibrary::LoadFromStream(std::string_view aStream, const std::string& aCategory) {
  fCurrentSym = nullptr;
  TBinaryReader reader(aStream);
  const std::string library = ReadPreamble(reader, *this);
  for (int32_t n = ReadDefinitionCount(reader); n > 0; --n) {
    // Rejected definitions are decoded in full too, since the next one starts where this one ends.
    std::unique_ptr<TPNDLibSymbol> symbol = TPNDLibSymbol::Read(reader);
    if (aCategory == "*" || SameTextAscii(aCategory, FilterKey(library, *symbol))) fSymbols.push_back(std::move(symbol));
  }
}

bool TPNDLibrary::LoadOneFromFile(const std::string& aFileName, const std::string& aKey, bool aByGuid,
                                  TPNDBaseLabel& aLabel) {
  fCurrentSym = nullptr;
  Clear();
  const std::string bytes = ReadSymbolLibraryFile(aFileName);
  TBinaryReader reader(bytes);
  ReadPreamble(reader, *this);
  for (int32_t n = ReadDefinitionCount(reader); n > 0; --n) {
    std::unique_ptr<TPNDLibSymbol> symbol = TPNDLibSymbol::Read(reader);
    if (SameTextAscii(aByGuid ? symbol->Guid() : symbol->Name(), aKey)) {
      std::unique_ptr<TPNDBaseLibSymbol> copy = symbol->Clone();
      aLabel.AddSymbol(copy, true);
      return true;
    }
  }
  return false;
}

bool TPNDLibrary::LoadSymGuidFromFile(const std::string& aFileName, const std::string& aGuid, TPNDBaseLabel& aLabel) {
  return LoadOneFromFile(aFileName, aGuid, true, aLabel);
}

bool TPNDLibrary::LoadSymNameFromFile(const std::string& aFileName, const std::string& aName, TPNDBaseLabel& aLabel) {
  return LoadOneFromFile(aFileName, aName, false, aLabel);
}

std::string TPNDLibrary::SaveToStream() const {
  std::vector<std::string> lines{fCategory};
  for (const auto& symbol : fSymbols) {
    if (symbol->Category().empty()) continue;
    const std::string line = fCategory + "/" + symbol->Category();
    bool known = false;
    // Lines differing only in ASCII case count as one: "Road" and "road" under "Signs" give a
    // single "Signs/Road", spelled as first met.
    for (const std::string& l : lines) known = known || SameTextAscii(l, line);
    if (!known) lines.push_back(line);
  }
  std::string list;
  for (const std::string& l : lines) list += l + "\r\n";
  TBinaryWriter writer;
  writer.WriteString(list);
  WriteHeader(writer);
  writer.WriteInt32(NumSymbols());
  for (const auto& symbol : fSymbols) symbol->WriteData(writer);
  return writer.TakeBytes();
}

bool LoadLibSymbolInto(TPNDBaseLabel& aLabel, const std::string& aFile, const std::string& aKey, bool aByGuid) {
  // The library is a local that dies on return; the label receives a clone, so it keeps no pointer
  // into it.
  TPNDLibrary library;
  return aByGuid ? library.LoadSymGuidFromFile(aFile, aKey, aLabel) : library.LoadSymNameFromFile(aFile, aKey, aLabel);
}

void TPNDLibrary::SaveToFile(const std::string& aFileName) const { WriteFileReplacing(aFileName, SaveToStream()); }

}  // namespace pnd
