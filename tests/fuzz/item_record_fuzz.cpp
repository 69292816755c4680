// Item records as undo histories, pastes and document files carry them: a format version, then
// one record (type code first), re-created by the component through its creation by type code.
// Any input either is refused with one of the engine's exceptions, creates nothing (a code
// outside the table), or creates one item whose record reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "component/component_startup.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/item_base.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

std::string Record(pnd::TPNDBaseItem& aItem) {
  pnd::TBinaryWriter writer;
  aItem.Write(writer);
  return writer.TakeBytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pnd::StartupComponent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = pnd::TPNDBaseLabel::Create<pnd::TPondariVCL>();
  try {
    doc->CreateElementFromStream(std::vector<uint8_t>(data, data + size));
  } catch (const pnd::EPondari&) {
    return 0;  // a refusal is a valid answer for a damaged record
  }
  Require(doc->ItemsCount() <= 1);
  if (doc->ItemsCount() == 0) return 0;

  // What the item writes, it reads back unchanged.
  const std::string written = Record(doc->ItemAt(0));
  auto other = pnd::TPNDBaseLabel::Create<pnd::TPondariVCL>();
  pnd::TBinaryReader reader(written);
  pnd::TPNDBaseItem* back = nullptr;
  {
    pnd::TPNDUpdateGuard bracket(*other, true);
    back = pnd::CreateItemFromStream(*other, 3200, pnd::TQZLReadType::rdNormal, reader);
    bracket.Commit();
  }
  Require(back != nullptr && reader.AtEnd());
  Require(Record(*back) == written);
  return 0;
}
