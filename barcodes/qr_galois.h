// Arithmetic over GF(256) with the QR Code's primitive polynomial x^8 + x^4 + x^3 + x^2 + 1
// (0x11D), polynomials over that field, and the Reed-Solomon encoder that computes the
// error-correction codewords of a block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pnd {

class TGenericGFPoly;

// The field. Its exponent and logarithm tables are computed at compile time and shared read-only,
// so a field is a small value that can be copied freely and used from any thread.
class TGenericGF {
 public:
  static TGenericGF CreateQRCodeField256();

  int Size() const { return 256; }
  int Primitive() const { return 0x11D; }
  int GeneratorBase() const { return 0; }

  // 2^a for any a >= 0 (taken modulo 255).
  int Exp(int a) const;
  // The logarithm of a in 1..255; 0 or a value outside the field raises
  // EArgumentOutOfRangeException.
  int Log(int a) const;
  // The multiplicative inverse of a in 1..255; 0 raises EArgumentOutOfRangeException.
  int Inverse(int a) const;
  // Product of two field elements (0 when either is 0).
  int Multiply(int a, int b) const;
  static int AddOrSubtract(int a, int b) { return a ^ b; }

  TGenericGFPoly GetZero() const;
  TGenericGFPoly GetOne() const;
  // coefficient x^degree; a negative degree raises EArgumentOutOfRangeException.
  TGenericGFPoly BuildMonomial(int degree, int coefficient) const;

  friend bool operator==(const TGenericGF&, const TGenericGF&) { return true; }

 private:
  TGenericGF() = default;
};

// A polynomial over the field, coefficients from the highest degree down, without leading zeros
// (the zero polynomial is the single coefficient 0).
class TGenericGFPoly {
 public:
  // Coefficients must be field elements (0..255) and not empty; otherwise
  // EArgumentOutOfRangeException.
  TGenericGFPoly(TGenericGF field, std::vector<int> coefficients);

  const TGenericGF& Field() const { return FField; }
  const std::vector<int>& Coefficients() const { return FCoefficients; }
  int GetDegree() const { return static_cast<int>(FCoefficients.size()) - 1; }
  bool IsZero() const { return FCoefficients[0] == 0; }
  // Coefficient of x^degree (0 above the polynomial's degree or for a negative degree).
  int GetCoefficient(int degree) const;
  // Value at a.
  int EvaluateAt(int a) const;

  TGenericGFPoly AddOrSubtract(const TGenericGFPoly& other) const;
  TGenericGFPoly Multiply(const TGenericGFPoly& other) const;
  TGenericGFPoly Multiply(int scalar) const;
  TGenericGFPoly MultiplyByMonomial(int degree, int coefficient) const;

  struct TDivision;
  // Quotient and remainder; dividing by the zero polynomial raises EArgumentOutOfRangeException.
  TDivision Divide(const TGenericGFPoly& other) const;

  friend bool operator==(const TGenericGFPoly& a, const TGenericGFPoly& b) {
    return a.FCoefficients == b.FCoefficients;
  }

 private:
  TGenericGF FField;
  std::vector<int> FCoefficients;
};

struct TGenericGFPoly::TDivision {
  TGenericGFPoly Quotient;
  TGenericGFPoly Remainder;
};

// Computes error-correction codewords. The generator polynomials it has built are kept in the
// object, so an encoder that is reused builds each degree once.
class TReedSolomonEncoder {
 public:
  explicit TReedSolomonEncoder(TGenericGF field = TGenericGF::CreateQRCodeField256());

  // The generator of the given degree: the product of (x - 2^(base + i)) for i below degree.
  const TGenericGFPoly& BuildGenerator(int degree);

  // toEncode holds the data codewords followed by ecBytes places, which receive the error
  // codewords: the remainder of data(x) x^ecBytes divided by the generator, zero-filled on the
  // left. No places or no data raise EArgumentOutOfRangeException.
  void Encode(std::span<uint8_t> toEncode, int ecBytes);

 private:
  TGenericGF FField;
  std::vector<TGenericGFPoly> FCachedGenerators;
  // Logarithms of the cached generators' coefficients below the leading one, per degree.
  std::vector<std::vector<uint8_t>> FGeneratorLogs;
};

}  // namespace pnd
