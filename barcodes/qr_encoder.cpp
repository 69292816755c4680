#include "barcodes/qr_encoder.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

constexpr std::array<int8_t, 96> MakeAlphanumericTable() {
  std::array<int8_t, 96> t{};
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  const char symbols[] = " $%*+-./:";
  for (int i = 0; i < 9; ++i) t[static_cast<size_t>(symbols[i])] = static_cast<int8_t>(36 + i);
  return t;
}
constexpr std::array<int8_t, 96> kAlphanumeric = MakeAlphanumericTable();

bool IsUtf16Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

constexpr char16_t kGroupSeparator = 0x1D;
// The mode indicator of FNC1 in first position, which marks GS1 data.
constexpr uint32_t kFnc1FirstPosition = 0b0101;

// Number of data bits that count values take in the mode (without header and count).
int DataBitCount(TMode mode, int count) {
  switch (mode) {
    case TMode::qmNumeric: return 10 * (count / 3) + (count % 3 == 2 ? 7 : count % 3 == 1 ? 4 : 0);
    case TMode::qmAlphanumeric: return 11 * (count / 2) + 6 * (count % 2);
    default: return 8 * count;
  }
}

// The smallest version whose data codewords at the level hold the bits, or 0 when none does.
int FirstFittingVersion(int bits, const TErrorCorrectionLevel& level) {
  const int bytes = (bits + 7) / 8;
  for (int v = 1; v <= 40; ++v)
    if (TVersion::GetVersionForNumber(v)->GetECBlocksForLevel(level).GetTotalDataCodewords() >= bytes)
      return v;
  return 0;
}

[[noreturn]] void RefuseTooLong() {
  throw EArgumentOutOfRangeException("The text is too long for any QR Code version at this error-correction level");
}

void AppendData(TMode mode, const std::vector<uint8_t>& values, TBitArray& bits) {
  const size_t n = values.size();
  size_t i = 0;
  switch (mode) {
    case TMode::qmNumeric:
      for (; i + 3 <= n; i += 3) bits.AppendBits(values[i] * 100u + values[i + 1] * 10u + values[i + 2], 10);
      if (n - i == 2) bits.AppendBits(values[i] * 10u + values[i + 1], 7);
      if (n - i == 1) bits.AppendBits(values[i], 4);
      break;
    case TMode::qmAlphanumeric:
      for (; i + 2 <= n; i += 2) bits.AppendBits(values[i] * 45u + values[i + 1], 11);
      if (n - i == 1) bits.AppendBits(values[i], 6);
      break;
    default:
      for (uint8_t b : values) bits.AppendBits(b, 8);
      break;
  }
}

}  // namespace

const TByteMatrix& TQRCode::GetMatrix() const {
  if (!FMatrix) throw EInvalidOpException("The QR Code has no matrix yet");
  return *FMatrix;
}

int TEncoder::GetAlphanumericCode(int code) {
  return code >= 0 && code < 96 ? kAlphanumeric[static_cast<size_t>(code)] : -1;
}

void TEncoder::Encode(std::u16string_view content, int encodeOptions,
                      const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode, bool gs1) {
  TQRCodeEncoding option = EnumFromOrdinal<TQRCodeEncoding>(encodeOptions);
  // In GS1 data the group separator has a place in Alphanumeric mode: it is written as "%", and
  // a "%" of the data as "%%".
  const auto alphanumeric = [gs1](char16_t c) { return GetAlphanumericCode(c) >= 0 || (gs1 && c == kGroupSeparator); };

  // 1. Mode.
  TMode mode = TMode::qmByte;
  if (option == TQRCodeEncoding::Numeric) {
    mode = TMode::qmNumeric;
  } else if (option == TQRCodeEncoding::Alphanumeric) {
    mode = TMode::qmAlphanumeric;
  } else if (option == TQRCodeEncoding::Automatic) {
    if (!content.empty() && std::all_of(content.begin(), content.end(), IsUtf16Digit)) {
      mode = TMode::qmNumeric;
    } else if (!content.empty() && std::all_of(content.begin(), content.end(), alphanumeric)) {
      mode = TMode::qmAlphanumeric;
    } else {
      // The empty text, too, is written as UTF-8 with its byte-order mark.
      const bool latin1 = !content.empty() &&
                          std::all_of(content.begin(), content.end(), [](char16_t c) { return c < 256; });
      option = latin1 ? TQRCodeEncoding::ISO88591 : TQRCodeEncoding::UTF8NoBOM;
    }
  }

  // 2 and 3. The characters the mode carries, as digit values, alphanumeric codes or bytes.
  FValues.clear();
  switch (mode) {
    case TMode::qmNumeric:
      for (char16_t c : content)
        if (IsUtf16Digit(c)) FValues.push_back(static_cast<uint8_t>(c - u'0'));
      break;
    case TMode::qmAlphanumeric:
      for (char16_t c : content) {
        const int percent = GetAlphanumericCode('%');
        if (gs1 && c == kGroupSeparator) {
          FValues.push_back(static_cast<uint8_t>(percent));
          continue;
        }
        const int code = GetAlphanumericCode(c);
        if (code >= 0) FValues.push_back(static_cast<uint8_t>(code));
        if (gs1 && code == percent) FValues.push_back(static_cast<uint8_t>(percent));
      }
      break;
    default:
      if (option == TQRCodeEncoding::ISO88591) {
        for (char16_t c : content)
          if (c < 256) FValues.push_back(static_cast<uint8_t>(c));
      } else {
        if (option == TQRCodeEncoding::UTF8NoBOM) FValues.insert(FValues.end(), {0xEF, 0xBB, 0xBF});
        const std::string utf8 = Utf16ToUtf8(content);
        FValues.insert(FValues.end(), utf8.begin(), utf8.end());
      }
      break;
  }
  // Far beyond any symbol; refusing here also keeps the bit counts below clear of overflow.
  if (FValues.size() > 8 * 3706) RefuseTooLong();
  const int count = static_cast<int>(FValues.size());
  const int dataBits = DataBitCount(mode, count);

  // 5. Version: a first guess with the count width of version 1, then again with the width of
  // the guess. A text can pass the first pass and still fit no version once the count field
  // widens, so both passes refuse, and the chosen version is checked with its own width.
  const int fnc1Bits = gs1 ? 4 : 0;
  const auto bitsFor = [&](int version) { return fnc1Bits + 4 + CharacterCountBits(mode, version) + dataBits; };
  const int firstGuess = FirstFittingVersion(bitsFor(1), ecLevel);
  if (firstGuess == 0) RefuseTooLong();
  const int version = FirstFittingVersion(bitsFor(firstGuess), ecLevel);
  if (version == 0) RefuseTooLong();
  const TVersion& v = *TVersion::GetVersionForNumber(version);
  const TECBlocks& blocks = v.GetECBlocksForLevel(ecLevel);
  const int numDataBytes = blocks.GetTotalDataCodewords();
  const int countBits = CharacterCountBits(mode, version);
  if (bitsFor(version) > 8 * numDataBytes || count >= (1 << countBits)) RefuseTooLong();

  // 4 and 6. Mode indicator, character count, data.
  FStream.Clear();
  FStream.Reserve(8 * numDataBytes);
  if (gs1) FStream.AppendBits(kFnc1FirstPosition, 4);
  FStream.AppendBits(static_cast<uint32_t>(ModeBits(mode)), 4);
  FStream.AppendBits(static_cast<uint32_t>(count), countBits);
  AppendData(mode, FValues, FStream);

  // 7. Terminator, byte boundary, pad codewords.
  const int capacityBits = 8 * numDataBytes;
  FStream.AppendBits(0, std::min(4, capacityBits - FStream.GetSize()));
  if (FStream.GetSize() % 8 != 0) FStream.AppendBits(0, 8 - FStream.GetSize() % 8);
  for (int i = 0; FStream.GetSize() < capacityBits; ++i) FStream.AppendBits(i % 2 == 0 ? 0xEC : 0x11, 8);

  FDataCodewords.resize(static_cast<size_t>(numDataBytes));
  FStream.ToBytes(0, FDataCodewords, 0, numDataBytes);

  // 8. Blocks with their error codewords, then interleaved.
  const int numBlocks = blocks.GetNumBlocks();
  const int ecPerBlock = blocks.ECCodewordsPerBlock;
  FBlocks.resize(static_cast<size_t>(numBlocks));
  size_t offset = 0;
  size_t blockIndex = 0;
  size_t maxData = 0;
  for (const TECB& group : blocks.ECBlocks())
    for (int b = 0; b < group.Count; ++b, ++blockIndex) {
      const size_t size = static_cast<size_t>(group.DataCodewords);
      TBlockPair& pair = FBlocks[blockIndex];
      pair.DataBytes.assign(FDataCodewords.begin() + static_cast<std::ptrdiff_t>(offset),
                            FDataCodewords.begin() + static_cast<std::ptrdiff_t>(offset + size));
      FBlockWork.assign(pair.DataBytes.begin(), pair.DataBytes.end());
      FBlockWork.resize(size + static_cast<size_t>(ecPerBlock));
      FReedSolomon.Encode(FBlockWork, ecPerBlock);
      pair.ErrorCorrectionBytes.assign(FBlockWork.begin() + static_cast<std::ptrdiff_t>(size), FBlockWork.end());
      offset += size;
      maxData = std::max(maxData, size);
    }

  FFinal.Clear();
  FFinal.Reserve(8 * v.TotalCodewords());
  for (size_t i = 0; i < maxData; ++i)
    for (const TBlockPair& pair : FBlocks)
      if (i < pair.DataBytes.size()) FFinal.AppendBits(pair.DataBytes[i], 8);
  for (size_t i = 0; i < static_cast<size_t>(ecPerBlock); ++i)
    for (const TBlockPair& pair : FBlocks) FFinal.AppendBits(pair.ErrorCorrectionBytes[i], 8);

  // 9 and 10. The symbol under the mask of lowest penalty.
  TByteMatrix matrix;
  const int maskPattern = TMatrixUtil::BuildBestMatrix(FFinal, ecLevel, version, matrix);

  qrCode.SetECLevel(ecLevel);
  qrCode.SetMode(mode);
  qrCode.SetVersion(version);
  qrCode.SetMaskPattern(maskPattern);
  qrCode.SetMatrix(std::move(matrix));
}

}  // namespace pnd
