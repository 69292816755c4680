// The edited stream written from an original stream's parse, given any stream and any edits. The
// input: a first byte of flags, two bytes of the stream part's length, the stream part, then edits
// of four bytes each (the gap after the last edit, the bytes removed, the bytes inserted, where
// in the old data the inserted bytes are taken from, so that they repeat as a page's do). The
// stream part is a zlib stream as it stands (flag 1), its old data what it inflates to (or its own
// bytes where it does not inflate), or else plain data deflated at a level the flags give. Flag 2
// says the edited data is not what the edits make. Whatever is given, the deflater either gives
// up or writes a stream that inflates to the edited data; given up only where it must, on
// streams it cannot read or edits that do not fit.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/pdf/deflate_edit.h"
#include "tests/fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  const size_t part = std::min<size_t>(size - 3, data[1] | size_t{data[2]} << 8);
  const std::string input(reinterpret_cast<const char*>(data) + 3, part);
  std::string stream, old;
  if (flags & 1) {
    stream = input;
    static libdeflate_decompressor* const inflater = libdeflate_alloc_decompressor();
    static std::string scratch(size_t{1} << 20, '\0');
    size_t written = 0;
    if (libdeflate_zlib_decompress(inflater, stream.data(), stream.size(), scratch.data(), scratch.size(), &written) ==
        LIBDEFLATE_SUCCESS)
      old.assign(scratch, 0, written);
    else
      old = input;
  } else {
    old = input;
    static libdeflate_compressor* deflaters[13] = {};
    libdeflate_compressor*& deflater = deflaters[(flags >> 2) % 13];
    if (!deflater) deflater = libdeflate_alloc_compressor((flags >> 2) % 13);
    stream.resize(libdeflate_zlib_compress_bound(deflater, old.size()));
    stream.resize(libdeflate_zlib_compress(deflater, old.data(), old.size(), stream.data(), stream.size()));
  }
  std::vector<pnd::pdfedit::TStreamEdit> edits;
  std::string text, edited;
  size_t at = 0;
  for (size_t i = 3 + part; i + 4 <= size; i += 4) {
    const size_t begin = std::min(old.size(), at + data[i]), end = std::min(old.size(), begin + data[i + 1]);
    const size_t length = old.empty() ? 0 : data[i + 2], from = old.empty() ? 0 : data[i + 3] * 97 % old.size();
    const size_t before = text.size();
    for (size_t k = 0; k < length; ++k) text += old[(from + k) % old.size()];
    edits.push_back({begin, end, before, text.size()});
    edited.append(old, at, begin - at);
    edited.append(text, before, text.size() - before);
    at = end;
  }
  edited.append(old, at);
  if (flags & 2) edited += 'x';

  static pnd::pdfedit::TEditDeflater deflater;
  const std::string_view out = deflater.Deflate(stream, old, edits, text, edited);
  if (!out.empty()) {
    PND_FUZZ_REQUIRE(!(flags & 2));
    // Read back by zlib: the deflater checks its streams with libdeflate itself.
    std::string check(edited.size() + 1, '\0');
    uLongf written = static_cast<uLongf>(check.size());
    uLong read = static_cast<uLong>(out.size());
    const int r = uncompress2(reinterpret_cast<Bytef*>(check.data()), &written,
                              reinterpret_cast<const Bytef*>(out.data()), &read);
    check.resize(written);
    PND_FUZZ_REQUIRE(r == Z_OK && read == out.size() && check == edited);
  } else {
    // Plain data deflated here always reads, and the edits made from it always fit.
    PND_FUZZ_REQUIRE(flags & 3);
  }
  return 0;
}
