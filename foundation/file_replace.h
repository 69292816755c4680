// Writing a file so that readers never see half of it: the bytes go to a new file beside the
// target, which is then renamed over the target. The target is either the old file or the whole
// new one, also when the disk fills up or the process is stopped half-way.
#pragma once

#include <string>
#include <string_view>

namespace pnd {

// Raises EPondari "Cannot create file "<name>"" when the file cannot be written; the temporary
// file is removed and an existing target is left as it was.
void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes);

}  // namespace pnd
