// The root of symbol definitions held by a document. The symbol subsystem derives the concrete
// definitions; the document only owns them, finds them by GUID and keeps one as current.
#pragma once

#include <string>

namespace pnd {

class TPNDBaseLibSymbol {
 public:
  explicit TPNDBaseLibSymbol(std::string aGuid) : fGuid(std::move(aGuid)) {}
  virtual ~TPNDBaseLibSymbol() = default;
  TPNDBaseLibSymbol(const TPNDBaseLibSymbol&) = delete;
  TPNDBaseLibSymbol& operator=(const TPNDBaseLibSymbol&) = delete;

  const std::string& Guid() const { return fGuid; }
  // Set while the definitions still shown by symbol items are marked.
  bool InUse = false;

 private:
  std::string fGuid;
};

}  // namespace pnd
