// Writing a file so that readers never see half of it: the bytes go to a new file beside the
// target, which is then renamed over the target. The target is either the old file or the whole
// new one, also when the disk fills up or the process is stopped half-way.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pnd {

// Raises EPondari "Cannot create file "<name>": <reason>" when the file cannot be written, the
// reason being the system's (errno: "No space left on device", "Permission denied"); the
// temporary file is removed and an existing target is left as it was.
void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes);

// The same for a text written piece by piece, so that a long one never has to stand whole in
// memory: Write appends to the temporary file, Commit puts it in place of the target. A
// replacement that is not committed (a writer that raised half-way) removes its temporary file
// and leaves the target as it was. Write and Commit raise as WriteFileReplacing does. A target
// that is a link to a file is written through the link; the new file keeps the old one's
// permissions.
class TFileReplacement {
 public:
  explicit TFileReplacement(const std::string& aFileName);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  void Write(std::string_view aBytes);
  void Commit();

 private:
  // Removes the temporary file and raises with aError's (errno's) text.
  [[noreturn]] void Fail(int aError);

  std::string fFileName;
  std::string fTarget;  // the file replaced: fFileName, or the file that a link of that name names
  std::string fTempName;
  std::FILE* fFile = nullptr;
};

}  // namespace pnd
