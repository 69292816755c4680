// Little-endian binary records: the form of every stored and copied item record. A Boolean is one
// byte; a string is the count of its UTF-8 bytes in 7-bit groups (low group first, the high bit set
// while more groups follow), then the bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace pnd {

// Writes into a byte buffer it owns. Writing at a position before the end (after Seek) overwrites
// the bytes there and extends the buffer when it runs past the end.
class TBinaryWriter {
 public:
  // The fixed-size writes are inline: saving a document and taking undo records write millions.
  void WriteInt8(int8_t v) { PutLittleEndian(v); }
  void WriteUInt8(uint8_t v) { PutLittleEndian(v); }
  void WriteInt16(int16_t v) { PutLittleEndian(v); }
  void WriteUInt16(uint16_t v) { PutLittleEndian(v); }
  void WriteInt32(int32_t v) { PutLittleEndian(v); }
  void WriteUInt32(uint32_t v) { PutLittleEndian(v); }
  void WriteInt64(int64_t v) { PutLittleEndian(v); }
  void WriteUInt64(uint64_t v) { PutLittleEndian(v); }
  void WriteSingle(float v) { PutLittleEndian(std::bit_cast<uint32_t>(v)); }
  void WriteDouble(double v) { PutLittleEndian(std::bit_cast<uint64_t>(v)); }
  void WriteBoolean(bool v) { WriteUInt8(v ? 1 : 0); }  // 1 or 0
  // The 7-bit-group length, then the bytes as they stand (UTF-8). Raises ERangeError for a string
  // of 2^31 bytes or more, which no reader accepts.
  void WriteString(std::string_view utf8);
  void Write7BitLength(uint32_t length);
  void WriteBytes(std::string_view bytes) { Put(bytes.data(), bytes.size()); }
  void WriteBytes(const void* data, size_t count) { Put(data, count); }

  const std::string& Bytes() const { return buffer_; }
  std::string TakeBytes();  // leaves the writer empty, at position 0
  // Makes room for aBytes in all beforehand (large pages where the room is large).
  void Reserve(size_t aBytes);
  size_t Position() const { return position_; }
  size_t Size() const { return buffer_.size(); }
  // Raises EArgumentOutOfRangeException beyond Size().
  void Seek(size_t position);

 private:
  void Put(const void* data, size_t count) {
    if (count == 0) return;
    if (count > buffer_.size() - position_) Grow(count);
    std::memcpy(buffer_.data() + position_, data, count);
    position_ += count;
  }
  template <typename T>
  void PutLittleEndian(T v) {
    using U = std::make_unsigned_t<T>;
    const U u = static_cast<U>(v);
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    Put(bytes, sizeof(T));
  }
  void Grow(size_t count);  // makes room for count bytes at the position

  std::string buffer_;
  size_t position_ = 0;
};

// Reads from bytes it does not own (they must outlive the reader). Every read is checked against
// what remains; reading past the end raises EReadError and leaves the position unchanged.
class TBinaryReader {
 public:
  explicit TBinaryReader(std::string_view bytes) : bytes_(bytes) {}

  // The fixed-size reads are inline, as the writes are: loading a document reads millions, and
  // each is a compare and a load unless it runs past the end.
  int8_t ReadInt8() { return GetLittleEndian<int8_t>("Int8"); }
  uint8_t ReadUInt8() { return GetLittleEndian<uint8_t>("UInt8"); }
  int16_t ReadInt16() { return GetLittleEndian<int16_t>("Int16"); }
  uint16_t ReadUInt16() { return GetLittleEndian<uint16_t>("UInt16"); }
  int32_t ReadInt32() { return GetLittleEndian<int32_t>("Int32"); }
  uint32_t ReadUInt32() { return GetLittleEndian<uint32_t>("UInt32"); }
  int64_t ReadInt64() { return GetLittleEndian<int64_t>("Int64"); }
  uint64_t ReadUInt64() { return GetLittleEndian<uint64_t>("UInt64"); }
  float ReadSingle() { return std::bit_cast<float>(GetLittleEndian<uint32_t>("Single")); }
  double ReadDouble() { return std::bit_cast<double>(GetLittleEndian<uint64_t>("Double")); }
  bool ReadBoolean() { return GetLittleEndian<uint8_t>("Boolean") != 0; }  // any byte other than 0 is true
  // Refuses (EReadError) a length of more than five 7-bit groups or one larger than what remains.
  // The text read is valid UTF-8: a malformed byte of a damaged stream becomes U+FFFD, so that
  // what a record brings in can always be written again as JSON and SVG.
  std::string ReadString();
  uint32_t Read7BitLength() {
    // Nearly every string of a record is shorter than 128 bytes: its length is one byte.
    if (position_ < bytes_.size() && static_cast<uint8_t>(bytes_[position_]) < 0x80)
      return static_cast<uint8_t>(bytes_[position_++]);
    return ReadLongLength();
  }
  std::string ReadBytes(size_t count);
  void ReadBytes(void* data, size_t count);

  size_t Position() const { return position_; }
  size_t Size() const { return bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }
  // Raises EReadError beyond Size().
  void Seek(size_t position);

 private:
  // Checks that count bytes remain for `what`; returns where they start and moves past them.
  [[gnu::always_inline]] size_t Take(size_t count, const char* what) {
    if (count > Remaining()) [[unlikely]]
      Overrun(what, count);
    const size_t start = position_;
    position_ += count;
    return start;
  }
  // Read7BitLength beyond its one-byte case, with its checks and errors.
  uint32_t ReadLongLength();
  // Raises the EReadError of a read of `needed` bytes past the end.
  [[noreturn, gnu::noinline, gnu::cold]] void Overrun(const char* what, size_t needed) const;
  template <typename T>
  [[gnu::always_inline]] T GetLittleEndian(const char* what) {
    using U = std::make_unsigned_t<T>;
    const size_t start = Take(sizeof(T), what);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, bytes_.data() + start, sizeof(T));
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    return static_cast<T>(u);
  }

  std::string_view bytes_;
  size_t position_ = 0;
};

}  // namespace pnd
