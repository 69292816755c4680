// The edited stream written from its original stream's parse: each result is inflated (by zlib, a
// reader other than the writer's own check) and compared with the edited data, and the cases that
// should keep the parse are checked not to have given up. Streams that do not read as the data
// they are said to hold give up cleanly, whatever is wrong with them.
#include "render/pdf/deflate_edit.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <string>
#include <vector>

#include "support/gui_environment.h"

namespace pnd {
namespace {

using pdfedit::TEditDeflater;
using pdfedit::TStreamEdit;

// aData as zlib writes it at aLevel; a small aMemLevel makes many blocks.
std::string Zlib(const std::string& aData, int aLevel, int aStrategy = Z_DEFAULT_STRATEGY, int aMemLevel = 8) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, aLevel, Z_DEFLATED, 15, aMemLevel, aStrategy), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(aData.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data()));
  z.avail_in = static_cast<uInt>(aData.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Libdeflate(const std::string& aData, int aLevel) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(aLevel);
  std::string out(libdeflate_zlib_compress_bound(c, aData.size()), '\0');
  out.resize(libdeflate_zlib_compress(c, aData.data(), aData.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

// The stream inflated by zlib; "<bad>" where it is not one stream of exactly aSize bytes.
std::string Inflated(std::string_view aStream, size_t aSize) {
  std::string out(aSize + 1, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  uLong used = static_cast<uLong>(aStream.size());
  if (uncompress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(aStream.data()), &used) !=
          Z_OK ||
      used != aStream.size())
    return "<bad>";
  out.resize(size);
  return out;
}

// A page's worth of labels as a content stream: each the same operators with other numbers, a
// run of zeros (copies of the byte before) and the label's own number.
std::string Labels(int aCount) {
  std::string out = "/GSa gs\n";
  for (int i = 0; i < aCount; ++i) {
    const std::string n = std::to_string(1000 + i * 37);
    out += "q 1 0 0 1 " + std::to_string(20 + (i % 3) * 190) + " " + std::to_string(30 + (i / 3) * 110) +
           " cm\nBT /F7 12 Tf 364.484375 0 Td <0006> Tj\n100.062500 0 Td <0007> Tj\n0 0 Td <0008> Tj\n" +
           "86.5781250 0 Td <0009> Tj\n" + std::string(40, '0') + " " + n + " Tj\nET\n0.5 w 0 0 m 185 0 l S\nQ\n";
  }
  return out;
}

// Edits and the data they make of the old.
struct TEdits {
  std::vector<TStreamEdit> edits;
  std::string text;
  TEdits& Replace(size_t aBegin, size_t aEnd, const std::string& aText) {
    edits.push_back({aBegin, aEnd, text.size(), text.size() + aText.size()});
    text += aText;
    return *this;
  }
  std::string Apply(const std::string& aOld) const {
    std::string out;
    size_t from = 0;
    for (const TStreamEdit& e : edits) {
      out.append(aOld, from, e.begin - from);
      out.append(text, e.from, e.to - e.from);
      from = e.end;
    }
    return out.append(aOld, from);
  }
};

TEST(DeflateEditTest, KeepsTheParseThroughEdits) {
  const std::string old = Labels(60);
  const size_t n = old.size(), label = old.find("q 1", old.find("Q\n")) - old.find("q 1");
  const std::string mark = "/Span <</ActualText <FEFF0031>> BDC\n";
  // Text that no copy stands for, longer than a copy reaches back: the copies across it no longer can.
  std::string noise;
  for (uint32_t x = 1; noise.size() < 33000; x = x * 1103515245u + 12345u)
    noise += static_cast<char>(' ' + (x >> 16) % 90);
  struct TCase {
    const char* name;
    std::function<void(TEdits&)> edit;
  };
  const TCase cases[] = {
      {"nothing", [](TEdits&) {}},
      {"at the start", [](TEdits& e) { e.Replace(0, 7, "/GSb gs"); }},
      {"at the end", [&](TEdits& e) { e.Replace(n - 2, n - 2, "\nEMC").Replace(n, n, "% the end\n"); }},
      {"everything", [&](TEdits& e) { e.Replace(0, n, ""); }},
      {"adjacent",
       [](TEdits& e) {
         e.Replace(100, 120, "a").Replace(120, 140, "bb").Replace(140, 140, "c").Replace(140, 150, "");
       }},
      {"insertions in every label",
       [&](TEdits& e) {
         for (size_t at = label; at < n; at += label) e.Replace(at, at, mark).Replace(at + 30, at + 30, "\nEMC\n");
       }},
      {"deletions in every label",
       [&](TEdits& e) {
         for (size_t at = label + 15; at + 40 < n; at += label) e.Replace(at, at + 37, "");
       }},
      {"inside a long copy",
       [&](TEdits& e) { e.Replace(10 * label + 60, 10 * label + 64, "<0016> Tj [<0017> 12] TJ"); }},
      {"the source of later copies", [&](TEdits& e) { e.Replace(label / 2, label / 2 + 4, "#####"); }},
      {"inside a run of zeros",
       [&](TEdits& e) {
         for (size_t at = old.find("0000000000"); at != std::string::npos; at = old.find("0000000000", at + label))
           e.Replace(at + 5, at + 5, "1");
       }},
      {"copies pushed past the window",
       [&](TEdits& e) { e.Replace(label, label, noise).Replace(5 * label, 5 * label + 3, ""); }},
  };
  struct TWriter {
    const char* name;
    std::string stream;
  };
  const TWriter writers[] = {
      {"zlib 0 (stored)", Zlib(old, 0)},
      {"zlib 1", Zlib(old, 1)},
      {"zlib 6", Zlib(old, 6)},
      {"zlib 9", Zlib(old, 9)},
      {"zlib 6, fixed codes", Zlib(old, 6, Z_FIXED)},
      {"zlib 6, many blocks", Zlib(old, 6, Z_DEFAULT_STRATEGY, 1)},
      {"zlib, Huffman codes alone", Zlib(old, 6, Z_HUFFMAN_ONLY)},
      {"libdeflate 6", Libdeflate(old, 6)},
      {"libdeflate 12", Libdeflate(old, 12)},
  };
  TEditDeflater deflater;
  for (const TWriter& writer : writers)
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.name);
      TEdits edits;
      c.edit(edits);
      const std::string edited = edits.Apply(old);
      const std::string_view out = deflater.Deflate(writer.stream, old, edits.edits, edits.text, edited);
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(Inflated(out, edited.size()), edited);
    }
}

// What is inserted alike at the same place in every label is copied from the label before, and
// what the edits leave alone costs what it did.
TEST(DeflateEditTest, WritesAboutAsSmallAsTheOriginal) {
  const std::string old = Labels(60);
  const std::string stream = Zlib(old, 6);
  TEdits edits;
  for (size_t at = old.find("BT"); at != std::string::npos; at = old.find("BT", at + 1))
    edits.Replace(
        at, at, "/Span <</ActualText <FEFF0031003200330034>> BDC\nq 0.148 0 0 0.148 878.17188 0 cm /PndGlyph1 Do Q\n");
  const std::string edited = edits.Apply(old);
  TEditDeflater deflater;
  const std::string_view out = deflater.Deflate(stream, old, edits.edits, edits.text, edited);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(Inflated(out, edited.size()), edited);
  EXPECT_LT(out.size(), stream.size() + 200);
  EXPECT_LT(out.size(), Zlib(edited, 6).size() * 11 / 10);
}

// aData deflated by zlib in blocks of aBlock bytes, the levels taken in turn from aLevels (a mixed
// stream of stored and deflated blocks, say).
std::string ZlibBlocks(const std::string& aData, size_t aBlock, std::vector<int> aLevels) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, aLevels[0]), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(aData.size())) + aData.size() / aBlock * 16 + 64, '\0');
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  for (size_t at = 0, k = 0; at < aData.size(); at += aBlock, ++k) {
    if (k > 0) {
      EXPECT_EQ(deflateParams(&z, aLevels[k % aLevels.size()], Z_DEFAULT_STRATEGY), Z_OK);
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data() + at));
    z.avail_in = static_cast<uInt>(std::min(aBlock, aData.size() - at));
    EXPECT_EQ(deflate(&z, at + aBlock >= aData.size() ? Z_FINISH : Z_FULL_FLUSH), at + aBlock >= aData.size() ? Z_STREAM_END : Z_OK);
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A page that another producer deflated poorly keeps none of its poor coding: it is written as
// small as deflated anew (the text layer's edits in every label of a page of labels), where its
// re-encoded copies would make it 8 % (zlib's level 1) to 70 % (stored) larger. A page deflated
// well keeps its copies. Each within 3 % of a fresh deflate.
TEST(DeflateEditTest, DeflatesAPoorlyDeflatedPageAfresh) {
  std::string old;
  for (int i = 0; i < 60; ++i) {
    old += "q 1 0 0 1 " + std::to_string(20 + (i % 3) * 190) + " " + std::to_string(30 + (i / 3) * 110) + " cm\nBT /F7 12 Tf\n";
    for (uint32_t g = 0, x = static_cast<uint32_t>(i) + 1; g < 12; ++g) {
      x = x * 1103515245u + 12345u;
      old += std::to_string(x >> 26) + "." + std::to_string((x >> 12) % 10000) + " 0 Td <" + std::to_string(1000 + x % 400) +
             "> Tj\n";
    }
    old += "ET\n0.5 w 0 0 m 185 0 l S\nQ\n";
  }
  TEdits edits;
  for (size_t at = old.find("BT"); at != std::string::npos; at = old.find("BT", at + 1))
    edits.Replace(at, at, "/Span <</ActualText <FEFF0031>> BDC\n");
  const std::string edited = edits.Apply(old);
  const size_t fresh = Libdeflate(edited, pdfedit::kStreamLevel).size();
  struct TWriter {
    const char* name;
    std::string stream;
    bool afresh;
  };
  const TWriter writers[] = {
      {"zlib 0 (stored)", Zlib(old, 0), true},
      {"zlib, Huffman codes alone", Zlib(old, 6, Z_HUFFMAN_ONLY), true},
      {"zlib, runs of one byte", Zlib(old, 6, Z_RLE), true},
      {"zlib, stored and level 6 blocks in turn", ZlibBlocks(old, 2000, {0, 6}), true},
      {"zlib 6, one stored block in eight", ZlibBlocks(old, 2000, {6, 6, 6, 6, 6, 6, 6, 0}), true},
      {"zlib 1", Zlib(old, 1), true},
      {"zlib 6", Zlib(old, 6), false},
      {"libdeflate 12", Libdeflate(old, 12), false},
  };
  for (const TWriter& writer : writers) {
    SCOPED_TRACE(writer.name);
    // (One deflater a file, as the editor keeps one.)
    TEditDeflater deflater;
    const std::string out(deflater.Deflate(writer.stream, old, edits.edits, edits.text, edited));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(Inflated(out, edited.size()), edited);
    if (writer.afresh)
      EXPECT_EQ(out, Libdeflate(edited, pdfedit::kStreamLevel));
    else
      EXPECT_NE(out, Libdeflate(edited, pdfedit::kStreamLevel));
    EXPECT_LE(out.size(), fresh * 103 / 100) << out.size() << " against " << fresh;
    // The next page of the file goes the same way, and its edits are still checked.
    EXPECT_EQ(std::string(deflater.Deflate(writer.stream, old, edits.edits, edits.text, edited)), out);
    EXPECT_TRUE(deflater.Deflate(writer.stream, old, edits.edits, edits.text, edited + " ").empty());
  }
}

// A page as Qt writes it, edited as the text layer edits one: each text object marked, some of
// its glyphs shown again as one array.
TEST(DeflateEditTest, RewritesAPageQtWrote) {
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    painter.setFont(font);
    for (int i = 0; i < 80; ++i)
      painter.drawText(200 + (i % 3) * 3000, 300 + (i / 3) * 400,
                       QStringLiteral("Label %1 of the run: %2").arg(i).arg(i * 7919));
  }
  const QByteArray pdf = file.data();
  QPDF reader;
  reader.processMemoryFile("qt", pdf.constData(), static_cast<size_t>(pdf.size()));
  QPDFObjectHandle contents = QPDFPageDocumentHelper(reader).getAllPages().at(0).getObjectHandle().getKey("/Contents");
  ASSERT_TRUE(contents.isStream());
  ASSERT_TRUE(contents.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
  const auto raw = contents.getRawStreamData(), data = contents.getStreamData();
  const std::string stream(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
  const std::string old(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  TEdits edits;
  int texts = 0;
  for (size_t at = old.find("BT"); at != std::string::npos; at = old.find("BT", at + 2)) {
    edits.Replace(at, at, "/Span <</ActualText <FEFF004C>> BDC\n");
    const size_t shown = old.find("> Tj", at), end = old.find("ET", at);
    if (shown < end && ++texts % 2 == 0) {
      const size_t from = old.rfind('<', shown);
      edits.Replace(from, shown + 4, "[" + old.substr(from, shown + 1 - from) + " -12.5 <0003>] TJ");
    }
    if (end != std::string::npos) edits.Replace(end + 2, end + 2, "\nEMC");
  }
  ASSERT_GT(texts, 20);
  const std::string edited = edits.Apply(old);
  TEditDeflater deflater;
  const std::string_view out = deflater.Deflate(stream, old, edits.edits, edits.text, edited);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(Inflated(out, edited.size()), edited);
  EXPECT_LT(out.size(), Libdeflate(edited, 7).size() * 5 / 4 + 32);
}

// Bits of a deflate stream as written: values least significant bit first, Huffman codes most
// significant bit first.
struct TBits {
  std::string bytes;
  int used = 8;
  TBits& Put(uint32_t aValue, int aBits) {
    for (int i = 0; i < aBits; ++i) Bit((aValue >> i) & 1);
    return *this;
  }
  TBits& Code(uint32_t aCode, int aLength) {
    for (int i = aLength - 1; i >= 0; --i) Bit((aCode >> i) & 1);
    return *this;
  }
  void Bit(uint32_t aBit) {
    if (used == 8) bytes += '\0', used = 0;
    bytes.back() = static_cast<char>(bytes.back() | aBit << used++);
  }
  // As a zlib stream of aData's checksum.
  std::string Zlib(const std::string& aData) const {
    const uint32_t adler = static_cast<uint32_t>(
        adler32(1, reinterpret_cast<const Bytef*>(aData.data()), static_cast<uInt>(aData.size())));
    return "\x78\x9C" + bytes +
           std::string{static_cast<char>(adler >> 24), static_cast<char>(adler >> 16), static_cast<char>(adler >> 8),
                       static_cast<char>(adler)};
  }
};

// "a" and a copy of three bytes aDistance back, in fixed codes.
std::string FixedCopy(int aDistanceCode) {
  return TBits()
      .Put(1, 1)
      .Put(1, 2)
      .Code(0x30 + 'a', 8)
      .Code(1, 7)
      .Code(static_cast<uint32_t>(aDistanceCode), 5)
      .Code(0, 7)
      .Zlib("aaaa");
}

TEST(DeflateEditTest, GivesUpOnStreamsThatDoNotReadAsTheData) {
  const std::string old = Labels(8);
  const std::string stream = Zlib(old, 6), stored = Zlib(old, 0);
  std::string withDictionary;
  {
    z_stream z{};
    deflateInit(&z, 6);
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>("BT ET"), 5);
    withDictionary.resize(deflateBound(&z, static_cast<uLong>(old.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(old.data()));
    z.avail_in = static_cast<uInt>(old.size());
    z.next_out = reinterpret_cast<Bytef*>(withDictionary.data());
    z.avail_out = static_cast<uInt>(withDictionary.size());
    deflate(&z, Z_FINISH);
    withDictionary.resize(z.total_out);
    deflateEnd(&z);
  }
  const auto header = [&](uint8_t aCmf) {
    std::string s = stream;
    s[0] = static_cast<char>(aCmf);
    s[1] = static_cast<char>((31 - (aCmf * 256u) % 31) % 31);
    return s;
  };
  const auto changed = [](std::string aStream, size_t aAt, char aXor) {
    aStream[aAt] = static_cast<char>(aStream[aAt] ^ aXor);
    return aStream;
  };
  // The crafted streams read as their data where nothing is wrong with them.
  TEditDeflater deflater;
  ASSERT_FALSE(deflater.Deflate(FixedCopy(0), "aaaa", {}, "", "aaaa").empty());
  ASSERT_FALSE(deflater.Deflate(header(0x78), old, {}, "", old).empty());
  struct TCase {
    const char* name;
    std::string stream, data;
  };
  const TCase cases[] = {
      {"no stream", "", old},
      {"another method", header(0x77), old},
      {"a window past 32 KB", header(0x88), old},
      {"a header that does not check", changed(stream, 1, 1), old},
      {"a preset dictionary", withDictionary, old},
      {"a block of the fourth type", TBits().Put(1, 1).Put(3, 2).Zlib(""), ""},
      {"a stored block whose length does not check", changed(stored, 4, 1), old},
      {"over-subscribed code lengths",
       [] {
         TBits bits;
         bits.Put(1, 1).Put(2, 2).Put(0, 5).Put(0, 5).Put(15, 4);
         for (int i = 0; i < 19; ++i) bits.Put(1, 3);
         return bits.Zlib("");
       }(),
       ""},
      {"a copy from before the start", FixedCopy(1), "aaaa"},
      {"bytes after the end", stream + '\0', old},
      {"cut short", stream.substr(0, stream.size() - 1), old},
      {"cut in the middle", stream.substr(0, stream.size() / 2), old},
      {"a checksum that does not match", changed(stream, stream.size() - 1, 1), old},
      {"data longer than the stream's", stream, old + " "},
      {"data shorter than the stream's", stream, old.substr(0, old.size() - 1)},
      {"other data", stream, changed(old, old.size() / 2, 1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(deflater.Deflate(c.stream, c.data, {}, "", c.data).empty());
  }
  // Edits that do not describe the edited data, or do not fit the old.
  struct TEditCase {
    const char* name;
    std::vector<TStreamEdit> edits;
    std::string edited;
  };
  const TEditCase editCases[] = {
      {"past the end", {{old.size() - 2, old.size() + 1, 0, 1}}, old.substr(0, old.size() - 2) + "x"},
      {"overlapping", {{10, 20, 0, 1}, {15, 25, 1, 1}}, old},
      {"out of order", {{20, 20, 0, 1}, {10, 10, 1, 1}}, old},
      {"text past its end", {{10, 10, 0, 5}}, old},
      {"not what they make", {{10, 10, 0, 1}}, changed(old.substr(0, 10) + "x" + old.substr(10), old.size() - 10, 1)},
  };
  for (const TEditCase& c : editCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(deflater.Deflate(stream, old, c.edits, "x", c.edited).empty());
  }
  // The deflater is not worse for what it gave up on.
  TEdits edits;
  edits.Replace(5, 5, "x");
  const std::string edited = edits.Apply(old);
  const std::string_view out = deflater.Deflate(stream, old, edits.edits, edits.text, edited);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(Inflated(out, edited.size()), edited);
}

}  // namespace
}  // namespace pnd
