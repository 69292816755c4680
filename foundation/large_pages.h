// Asking the system for large pages for a block of new memory.
#pragma once

#include <cstddef>

namespace pnd {

// A large block written once from end to end (a whole saved text) is new memory each time, and
// filling it took a page fault per 4 KB. Where the system offers large pages on request, the 2 MB
// stretches that lie wholly within aData .. aData + aBytes ask for them, and then fault once each.
// Mere advice: refused or unsupported, nothing changes; blocks under 4 MB are left alone.
void AdviseLargePages(void* aData, size_t aBytes);

}  // namespace pnd
