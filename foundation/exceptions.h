// Exception kinds of the engine. Each carries the exact message text the caller composed (a
// catalogue text or a fixed English text), so that hosts can show it as it stands.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pnd {

class EPondari : public std::runtime_error {
 public:
  explicit EPondari(const std::string& message) : std::runtime_error(message) {}
};

// An argument lies outside the range the operation accepts.
class EArgumentOutOfRangeException : public EPondari {
 public:
  using EPondari::EPondari;
};
// The object is not in a state that allows the operation.
class EInvalidOpException : public EPondari {
 public:
  using EPondari::EPondari;
};
// The operation is not offered by this object.
class ENotSupportedException : public EPondari {
 public:
  using EPondari::EPondari;
};
// An index or a value read from a file lies outside its range.
class ERangeError : public EPondari {
 public:
  using EPondari::EPondari;
};
// A text could not be converted to a number or another value.
class EConvertError : public EPondari {
 public:
  using EPondari::EPondari;
};
// A file that must exist does not.
class EFileNotFoundException : public EPondari {
 public:
  using EPondari::EPondari;
};
// A stream or file ended early or holds malformed data.
class EReadError : public EPondari {
 public:
  using EPondari::EPondari;
};
// An object is not of the class an operation needs.
class EInvalidCast : public EPondari {
 public:
  using EPondari::EPondari;
};
// An operation that a derived class must supply was called on a class that does not.
class EAbstractError : public EPondari {
 public:
  using EPondari::EPondari;
};
// A value that a print or export job cannot draw on a label, which would leave without it. The
// job adds the record and the item to the message.
class EValueNotDrawable : public EPondari {
 public:
  using EPondari::EPondari;
};
// A code item's value that its symbology cannot encode.
class ECodeNotEncodable : public EValueNotDrawable {
 public:
  using EValueNotDrawable::EValueNotDrawable;
};
// A data-bound picture that cannot be drawn: its field holds text, or bytes no decoder reads.
class EPictureNotReadable : public EValueNotDrawable {
 public:
  using EValueNotDrawable::EValueNotDrawable;
};
// "<symbology> cannot encode "<value>"", a long value cut to its first 40 characters (UTF-8),
// then ": " and aWhy when given.
[[noreturn]] void ThrowCodeNotEncodable(std::string_view aSymbology, std::string_view aValue,
                                        std::string_view aWhy = {});
// A JSON value is not of the kind an operation takes: "Cannot cast array into object", with the
// JSON type names of the value found and of the kind wanted.
class EJsonCastError : public EPondari {
 public:
  using EPondari::EPondari;
};

}  // namespace pnd
