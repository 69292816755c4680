// Symbol libraries: one binary file of definitions, grouped by the library's category and each
// definition's category. Documents pull single definitions out of a file by GUID or name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "items/text/symbol_definition.h"

namespace pnd {

class TPNDBaseLabel;

class TPNDBaseLibrary {
 public:
  TPNDBaseLibrary() = default;
  virtual ~TPNDBaseLibrary() = default;
  TPNDBaseLibrary(const TPNDBaseLibrary&) = delete;
  TPNDBaseLibrary& operator=(const TPNDBaseLibrary&) = delete;

  const std::string& Category() const { return fCategory; }
  void SetCategory(std::string aValue) { fCategory = std::move(aValue); }
  int NumSymbols() const { return static_cast<int>(fSymbols.size()); }
  // 1-based; nullptr outside 1..NumSymbols.
  TPNDBaseLibSymbol* GetSymbol(int aIndex) const;
  void Clear() { fSymbols.clear(); }
  // Int32 3200, then the category.
  virtual void WriteHeader(TBinaryWriter& bW) const;
  // The category only: the caller has read the header number.
  virtual void ReadHeader(TBinaryReader& bR);

 protected:
  std::string fCategory;
  std::vector<std::unique_ptr<TPNDBaseLibSymbol>> fSymbols;
};

class TPNDLibrary : public TPNDBaseLibrary {
 public:
  TPNDLibSymbol* CurrentSymbol() const { return fCurrentSym; }
  // A new definition (see TPNDLibSymbol::AddSymbol) appended to the library.
  TPNDLibSymbol& AddSymbol(const std::string& aName, const std::string& aCategory, const std::string& aNote,
                           TQZLUnits aUnit, float aInsertX, float aInsertY);
  // Clears the library, then appends a copy of each of the document's definitions.
  void AssignLib(const TPNDBaseLabel& aSource);
  // The first string of the file: its category list.
  static std::string CategoryList(const std::string& aFileName);
  // The first definition whose GUID (or name) equals aText without regard to case becomes
  // current; false, with the current one unchanged, when none does.
  bool FindSymbolByGuid(const std::string& aGuid);
  bool FindSymbolByName(const std::string& aName);
  // Reads the file (opened for reading only) keeping the definitions whose filter key equals
  // aCategory without regard to case, or all for "*".
  void LoadFromFile(const std::string& aFileName, const std::string& aCategory);
  void LoadFromStream(std::string_view aStream, const std::string& aCategory);
  // Adds a copy of the first definition of the file with that GUID (or name) to aLabel; the
  // library stays empty. False when none matched.
  bool LoadSymGuidFromFile(const std::string& aFileName, const std::string& aGuid, TPNDBaseLabel& aLabel);
  bool LoadSymNameFromFile(const std::string& aFileName, const std::string& aName, TPNDBaseLabel& aLabel);
  // Writes a temporary file beside the target and renames it over the target.
  void SaveToFile(const std::string& aFileName) const;
  std::string SaveToStream() const;

 private:
  bool LoadOneFromFile(const std::string& aFileName, const std::string& aKey, bool aByGuid, TPNDBaseLabel& aLabel);
  TPNDLibSymbol* fCurrentSym = nullptr;
};

// The document operations that need a library: the component's document overrides its
// LoadLibSymbol with it.
bool LoadLibSymbolInto(TPNDBaseLabel& aLabel, const std::string& aFile, const std::string& aKey, bool aByGuid);

// The whole file, opened for reading only. EFileNotFoundException when it does not exist,
// EReadError when it cannot be read.
std::string ReadSymbolLibraryFile(const std::string& aFileName);

}  // namespace pnd
