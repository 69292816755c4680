/*
 * Multiplies and inverts bytes as field elements by adding and subtracting logarithms from two
 * compile-time tables, then builds polynomial arithmetic and Reed-Solomon encoding on top.
 * Polynomial operations hand raw coefficient vectors to the TGenericGFPoly constructor, which
 * checks them and trims leading zeros. The encoder keeps two parallel lists, generators and their
 * logarithms, and Encode calls BuildGenerator first so that the entry it needs exists. Since
 * Encode can grow these lists, concurrent calls on one encoder need a lock.
 */
#include "barcodes/qr_galois.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

struct TFieldTables {
  // Exp runs over 512 entries (2^i for i mod 255) so that a sum of two logarithms indexes it
  // without a modulo.
  std::array<uint8_t, 512> Exp{};
  // Log[0] is never written and stays 0, the same as Log[1], so zero must be ruled out before a
  // lookup.
  std::array<uint8_t, 256> Log{};
};

constexpr TFieldTables MakeTables() {
  TFieldTables t;
  int x = 1;
  for (int i = 0; i < 255; ++i) {
    t.Exp[static_cast<size_t>(i)] = static_cast<uint8_t>(x);
    x <<= 1;
    // Reduces by the primitive polynomial once x leaves the byte range: 128 doubles to 256, and
    // 256 ^ 0x11D = 29, so 2^8 is 29.
    if (x >= 256) x = (x ^ 0x11D) & 0xFF;
  }
  // Two logarithms add up to at most 254 + 254 = 508, which stays inside the repeated part.
  for (int i = 255; i < 512; ++i) t.Exp[static_cast<size_t>(i)] = t.Exp[static_cast<size_t>(i - 255)];
  // Stops at 254 because Exp[255] is 1 again and would overwrite Log[1] = 0 with 255.
  for (int i = 0; i < 255; ++i) t.Log[t.Exp[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
  return t;
}

constexpr TFieldTables kTables = MakeTables();

// Marks a zero coefficient in a table of logarithms (no logarithm is 255).
constexpr uint8_t kNoLog = 255;

void CheckElement(int a) {
  if (a < 0 || a > 255)
    throw EArgumentOutOfRangeException("Value " + std::to_string(a) + " is not an element of GF(256)");
}

}  // namespace

// ---- TGenericGF ----------------------------------------------------------------------------------

TGenericGF TGenericGF::CreateQRCodeField256() { return TGenericGF(); }

int TGenericGF::Exp(int a) const {
  if (a < 0) throw EArgumentOutOfRangeException("Negative exponent in GF(256)");
  return kTables.Exp[static_cast<size_t>(a % 255)];
}

int TGenericGF::Log(int a) const {
  CheckElement(a);
  if (a == 0) throw EArgumentOutOfRangeException("GF(256) has no logarithm of 0");
  return kTables.Log[static_cast<size_t>(a)];
}

int TGenericGF::Inverse(int a) const {
  CheckElement(a);
  if (a == 0) throw EArgumentOutOfRangeException("GF(256) has no inverse of 0");
  // Since 2^255 = 1, the inverse of 2^n is 2^(255 - n). For a = 1 the index is 255, which the
  // extended table answers with 1.
  return kTables.Exp[static_cast<size_t>(255 - kTables.Log[static_cast<size_t>(a)])];
}

int TGenericGF::Multiply(int a, int b) const {
  CheckElement(a);
  CheckElement(b);
  // Zero has no logarithm, so it cannot go through the tables. Other products add logarithms: 2 x
  // 128 gives 1 + 7 = 8, and Exp[8] is 29.
  if (a == 0 || b == 0) return 0;
  return kTables.Exp[static_cast<size_t>(kTables.Log[static_cast<size_t>(a)]) +
                     kTables.Log[static_cast<size_t>(b)]];
}

TGenericGFPoly TGenericGF::GetZero() const { return TGenericGFPoly(*this, {0}); }
TGenericGFPoly TGenericGF::GetOne() const { return TGenericGFPoly(*this, {1}); }

TGenericGFPoly TGenericGF::BuildMonomial(int degree, int coefficient) const {
  if (degree < 0) throw EArgumentOutOfRangeException("Negative degree of a monomial");
  CheckElement(coefficient);
  if (coefficient == 0) return GetZero();
  std::vector<int> c(static_cast<size_t>(degree) + 1, 0);
  c[0] = coefficient;
  return TGenericGFPoly(*this, std::move(c));
}

// ---- TGenericGFPoly ------------------------------------------------------------------------------

TGenericGFPoly::TGenericGFPoly(TGenericGF field, std::vector<int> coefficients)
    : FField(field), FCoefficients(std::move(coefficients)) {
  if (FCoefficients.empty()) throw EArgumentOutOfRangeException("A polynomial needs coefficients");
  for (int c : FCoefficients) CheckElement(c);
  // Keeps at least one coefficient: {0, 0, 5} becomes {5} and {0, 0} becomes {0}. GetDegree and
  // IsZero rely on this form.
  size_t first = 0;
  while (first + 1 < FCoefficients.size() && FCoefficients[first] == 0) ++first;
  if (first > 0) FCoefficients.erase(FCoefficients.begin(), FCoefficients.begin() + static_cast<std::ptrdiff_t>(first));
}

int TGenericGFPoly::GetCoefficient(int degree) const {
  if (degree < 0 || degree > GetDegree()) return 0;
  return FCoefficients[FCoefficients.size() - 1 - static_cast<size_t>(degree)];
}

int TGenericGFPoly::EvaluateAt(int a) const {
  CheckElement(a);
  int result = 0;
  // Horner's scheme from the highest degree down; the XOR is the field's addition.
  for (int c : FCoefficients) result = FField.Multiply(a, result) ^ c;
  return result;
}

TGenericGFPoly TGenericGFPoly::AddOrSubtract(const TGenericGFPoly& other) const {
  const std::vector<int>& longer = FCoefficients.size() >= other.FCoefficients.size() ? FCoefficients : other.FCoefficients;
  const std::vector<int>& shorter = &longer == &FCoefficients ? other.FCoefficients : FCoefficients;
  std::vector<int> sum = longer;
  // Aligns the constant terms at the end: {1, 2, 3} plus {1, 5} has offset 1 and gives {1, 3, 6}.
  // Equal leading terms cancel and the constructor trims them.
  const size_t offset = longer.size() - shorter.size();
  for (size_t i = 0; i < shorter.size(); ++i) sum[offset + i] ^= shorter[i];
  return TGenericGFPoly(FField, std::move(sum));
}

TGenericGFPoly TGenericGFPoly::Multiply(const TGenericGFPoly& other) const {
  if (IsZero() || other.IsZero()) return FField.GetZero();
  std::vector<int> product(FCoefficients.size() + other.FCoefficients.size() - 1, 0);
  for (size_t i = 0; i < FCoefficients.size(); ++i)
    for (size_t j = 0; j < other.FCoefficients.size(); ++j)
      product[i + j] ^= FField.Multiply(FCoefficients[i], other.FCoefficients[j]);
  return TGenericGFPoly(FField, std::move(product));
}

TGenericGFPoly TGenericGFPoly::Multiply(int scalar) const {
  CheckElement(scalar);
  if (scalar == 0) return FField.GetZero();
  std::vector<int> product = FCoefficients;
  for (int& c : product) c = FField.Multiply(c, scalar);
  return TGenericGFPoly(FField, std::move(product));
}

TGenericGFPoly TGenericGFPoly::MultiplyByMonomial(int degree, int coefficient) const {
  if (degree < 0) throw EArgumentOutOfRangeException("Negative degree of a monomial");
  CheckElement(coefficient);
  if (coefficient == 0 || IsZero()) return FField.GetZero();
  // The extra zeros at the end are the shift by x^degree.
  std::vector<int> product(FCoefficients.size() + static_cast<size_t>(degree), 0);
  for (size_t i = 0; i < FCoefficients.size(); ++i) product[i] = FField.Multiply(FCoefficients[i], coefficient);
  return TGenericGFPoly(FField, std::move(product));
}

TGenericGFPoly::TDivision TGenericGFPoly::Divide(const TGenericGFPoly& other) const {
  if (other.IsZero()) throw EArgumentOutOfRangeException("Division by the zero polynomial");
  TGenericGFPoly quotient = FField.GetZero();
  TGenericGFPoly remainder = *this;
  const int inverseLeading = FField.Inverse(other.GetCoefficient(other.GetDegree()));
  // Each round cancels the remainder's leading term, so its degree falls until it is below the
  // divisor's. The zero test is needed because the zero polynomial also has degree 0 and would
  // loop forever against a constant divisor.
  while (remainder.GetDegree() >= other.GetDegree() && !remainder.IsZero()) {
    const int degreeDifference = remainder.GetDegree() - other.GetDegree();
    const int scale = FField.Multiply(remainder.GetCoefficient(remainder.GetDegree()), inverseLeading);
    quotient = quotient.AddOrSubtract(FField.BuildMonomial(degreeDifference, scale));
    remainder = remainder.AddOrSubtract(other.MultiplyByMonomial(degreeDifference, scale));
  }
  return {std::move(quotient), std::move(remainder)};
}

// ---- TReedSolomonEncoder -------------------------------------------------------------------------

TReedSolomonEncoder::TReedSolomonEncoder(TGenericGF field) : FField(field) {
  // The index in both lists is the degree, so they must grow together; degree 0 is the polynomial
  // 1 with no lower coefficients.
  FCachedGenerators.push_back(FField.GetOne());
  FGeneratorLogs.emplace_back();
}

// Extends the cache one degree at a time up to the requested one. The returned reference points
// into a vector, so a later call for a higher degree may invalidate it.
const TGenericGFPoly& TReedSolomonEncoder::BuildGenerator(int degree) {
  if (degree < 0) throw EArgumentOutOfRangeException("Negative degree of a generator polynomial");
  while (static_cast<int>(FCachedGenerators.size()) <= degree) {
    const int d = static_cast<int>(FCachedGenerators.size());
    const int root = FField.Exp(d - 1 + FField.GeneratorBase());
    // Subtraction equals addition here, so the factor x - root is {1, root}. For d = 2 the root is
    // 2, and {1, 1} times {1, 2} gives {1, 3, 2}.
    TGenericGFPoly next = FCachedGenerators.back().Multiply(TGenericGFPoly(FField, {1, root}));
    std::vector<uint8_t> logs(static_cast<size_t>(d));
    for (int i = 1; i <= d; ++i) {
      const int c = next.Coefficients()[static_cast<size_t>(i)];
      logs[static_cast<size_t>(i - 1)] = c == 0 ? kNoLog : static_cast<uint8_t>(FField.Log(c));
    }
    FCachedGenerators.push_back(std::move(next));
    FGeneratorLogs.push_back(std::move(logs));
  }
  return FCachedGenerators[static_cast<size_t>(degree)];
}

void TReedSolomonEncoder::Encode(std::span<uint8_t> toEncode, int ecBytes) {
  if (ecBytes <= 0) throw EArgumentOutOfRangeException("No error correction bytes");
  const int dataBytes = static_cast<int>(toEncode.size()) - ecBytes;
  if (dataBytes <= 0) throw EArgumentOutOfRangeException("No data bytes provided");
  // Called for its effect on the cache; the logarithms read next exist only afterwards.
  BuildGenerator(ecBytes);
  const uint8_t* g = FGeneratorLogs[static_cast<size_t>(ecBytes)].data();

  // Long division by the monic generator, one data codeword at a time: the remainder register is
  // the error-codeword area itself, so the result lands in place already zero-filled on the left.
  uint8_t* rem = toEncode.data() + dataBytes;
  const size_t k = static_cast<size_t>(ecBytes);
  std::fill(rem, rem + k, 0);
  for (int i = 0; i < dataBytes; ++i) {
    // The next quotient coefficient, taken before the shift overwrites rem[0]. With data {1} and
    // two error bytes it is 1, and the register ends as {3, 2}.
    const uint8_t factor = static_cast<uint8_t>(toEncode[static_cast<size_t>(i)] ^ rem[0]);
    // The shift drops the leading term, which the generator's leading 1 cancels; that is why its
    // logarithm is not stored.
    for (size_t j = 0; j + 1 < k; ++j) rem[j] = rem[j + 1];
    rem[k - 1] = 0;
    // A zero factor subtracts nothing, and its table entry would make it act like 1.
    if (factor == 0) continue;
    const int logFactor = kTables.Log[factor];
    for (size_t j = 0; j < k; ++j)
      if (g[j] != kNoLog) rem[j] ^= kTables.Exp[static_cast<size_t>(g[j] + logFactor)];
  }
}

}  // namespace pnd
