/*
 * Holds the parts of the binary writer and reader that are not inline: string lengths, strings,
 * raw bytes and seeking. Both classes keep a position that never exceeds the size, and their
 * inline code subtracts the two without a check, so each Seek refuses a position past the end.
 * Where a length takes several steps to read, a failure puts the reader back to where the length
 * began.
 */
#include "foundation/binary_stream.h"

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "foundation/exceptions.h"
#include "foundation/large_pages.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

constexpr int kMaxLengthGroups = 5;  // 32 bits in 7-bit groups
constexpr uint32_t kMaxStringLength = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

std::string ReadErrorText(const char* what, size_t needed, size_t position, size_t remaining) {
  return "Stream read error: " + std::string(what) + " needs " + std::to_string(needed) + " byte(s) at position " +
         std::to_string(position) + ", but " + std::to_string(remaining) + " remain";
}

}  // namespace

// ---- Writer -----------------------------------------------------------------------------------

void TBinaryWriter::Grow(size_t count) {
  // std::string grows its capacity geometrically, so appending stays linear.
  buffer_.resize(position_ + count);
}

// The loop runs once even for 0, which is stored as one zero byte. 300 is stored as AC 02: its low
// seven bits, 44, with the high bit set, then 300 >> 7 = 2.
void TBinaryWriter::Write7BitLength(uint32_t length) {
  do {
    const auto group = static_cast<uint8_t>(length & 0x7F);
    length >>= 7;
    WriteUInt8(length != 0 ? group | 0x80 : group);
  } while (length != 0);
}

void TBinaryWriter::WriteString(std::string_view utf8) {
  // Checked before anything is written, so a refused string leaves the buffer and the position as
  // they were.
  if (utf8.size() > kMaxStringLength) throw ERangeError("String too long for a binary stream");
  Write7BitLength(static_cast<uint32_t>(utf8.size()));
  WriteBytes(utf8);
}

void TBinaryWriter::Reserve(size_t aBytes) { ReserveLargePages(buffer_, aBytes); }

std::string TBinaryWriter::TakeBytes() {
  std::string out = std::move(buffer_);
  // A moved-from std::string has unspecified content, so it is emptied explicitly to match
  // position 0.
  buffer_.clear();
  position_ = 0;
  return out;
}

void TBinaryWriter::Seek(size_t position) {
  if (position > buffer_.size())
    throw EArgumentOutOfRangeException("Seek to " + std::to_string(position) + " beyond the end of the stream (" +
                                       std::to_string(buffer_.size()) + " bytes)");
  position_ = position;
}

// ---- Reader -----------------------------------------------------------------------------------

// Out of line, so that the checked read inlined into every fixed-size read of a record stays a
// compare and a load.
void TBinaryReader::Overrun(const char* what, size_t needed) const {
  throw EReadError(ReadErrorText(what, needed, position_, Remaining()));
}

uint32_t TBinaryReader::ReadLongLength() {
  const size_t start = position_;
  // Five groups carry 35 bits, so the value is collected in 64 bits and its range checked after
  // the loop.
  uint64_t value = 0;
  for (int group = 0;; ++group) {
    if (group == kMaxLengthGroups) {
      position_ = start;
      throw EReadError("Stream read error: a string length at position " + std::to_string(start) +
                       " runs over more than five 7-bit groups");
    }
    uint8_t b;
    // A failed read leaves the position after the groups already consumed; the handler moves it
    // back to the first one.
    try {
      b = GetLittleEndian<uint8_t>("string length");
    } catch (const EReadError&) {
      position_ = start;
      throw;
    }
    value |= static_cast<uint64_t>(b & 0x7F) << (7 * group);
    if ((b & 0x80) == 0) break;
  }
  if (value > kMaxStringLength) {
    position_ = start;
    throw EReadError("Stream read error: string length " + std::to_string(value) + " at position " +
                     std::to_string(start) + " is out of range");
  }
  return static_cast<uint32_t>(value);
}

std::string TBinaryReader::ReadString() {
  const size_t start = position_;
  const uint32_t length = Read7BitLength();
  // Tested here rather than left to Take, which would leave the position after the length instead
  // of before it.
  if (length > Remaining()) {
    const size_t remaining = Remaining();
    position_ = start;
    throw EReadError("Stream read error: string length " + std::to_string(length) + " at position " +
                     std::to_string(start) + " exceeds the " + std::to_string(remaining) + " byte(s) that remain");
  }
  return ValidUtf8(bytes_.substr(Take(length, "bytes"), length));
}

std::string TBinaryReader::ReadBytes(size_t count) {
  const size_t start = Take(count, "bytes");
  return std::string(bytes_.substr(start, count));
}

void TBinaryReader::ReadBytes(void* data, size_t count) {
  const size_t start = Take(count, "bytes");
  // memcpy must not be given a null pointer even for zero bytes, and an empty view or destination
  // may have one.
  if (count != 0) std::memcpy(data, bytes_.data() + start, count);
}

void TBinaryReader::Seek(size_t position) {
  if (position > bytes_.size())
    throw EReadError("Stream read error: seek to " + std::to_string(position) + " beyond the end of the stream (" +
                     std::to_string(bytes_.size()) + " bytes)");
  position_ = position;
}

}  // namespace pnd
