// Deflating an edited stream again by keeping what the stream's own compressor found: the matches
// of the original zlib stream are carried through the edits, the inserted texts get matches of
// their own, and the whole is coded anew as one dynamic Huffman block. Every stream written is
// inflated and compared with the edited data before it is given out, so that a fault here costs
// the caller a full deflate, never a wrong stream. Standard library and libdeflate only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pnd::pdfedit {

// The libdeflate level of every stream written anew (see TRewrite::Deflate in pdf_file_edit.cpp).
inline constexpr int kStreamLevel = 7;

// One change of a stream's decoded data: old [begin, end) replaced by the edits' text [from, to)
// (an insertion where begin and end meet).
struct TStreamEdit {
  size_t begin, end;
  size_t from, to;
};

class TEditDeflater {
 public:
  TEditDeflater();
  ~TEditDeflater();
  TEditDeflater(const TEditDeflater&) = delete;
  TEditDeflater& operator=(const TEditDeflater&) = delete;

  // The zlib stream of aEdited, which is aOld with aEdits (sorted by begin, not overlapping; their
  // texts in aText) made, written from the parse of aStream, a zlib stream that inflates to aOld.
  // Empty where it gives up: aStream does not read as such a stream (whatever its bytes), the
  // edits do not fit aOld and aEdited's length, or the stream written does not inflate to aEdited
  // (as where the edits do not make it). Where aStream was deflated poorly (stored blocks, or
  // blocks coded without copies, as Huffman codes alone or runs of one byte give them), or the
  // first page of the file (of 4 KB or more) tells that its copies come out more than 5 % larger
  // than a fresh deflate (a fast compressor's), aEdited is deflated afresh at kStreamLevel instead
  // (for the file's later pages too, in the second case: one deflater serves one file). The result
  // stands in a buffer kept for the next call.
  std::string_view Deflate(std::string_view aStream, std::string_view aOld, const std::vector<TStreamEdit>& aEdits,
                           std::string_view aText, std::string_view aEdited);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> fImpl;
};

}  // namespace pnd::pdfedit
