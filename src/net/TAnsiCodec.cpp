/*
 * Converts text between QString's UTF-16 and a named code page through one iconv encoder and one
 * decoder handle, opened and closed as a pair. Pure ASCII input bypasses iconv on both paths. Each
 * conversion resets its handle's state, writes into a buffer sized from the input, and doubles
 * that buffer on E2BIG. An unconvertible unit or byte becomes one "?" and conversion continues
 * past it.
 */
#include "TAnsiCodec.h"

#include "net/NetLogging.h"

#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

const char* Utf16Name()
{
    // An explicit-endian name makes iconv read and write QString's units in host order with no
    // byte-order mark.
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

iconv_t AsIconv(void* Handle)
{
    return static_cast<iconv_t>(Handle);
}

bool IsAscii(QStringView Text)
{
    for (const QChar c : Text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool IsAscii(QByteArrayView Bytes)
{
    for (const char c : Bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

TAnsiCodec::TAnsiCodec(const QByteArray& CodePage)
{
    if (Open(CodePage))
        return;
    qCWarning(lcNet) << "[TAnsiCodec] unknown code page" << CodePage << "using"
                     << DefaultCodePage();
    // If the default cannot be opened either, both handles stay null and Encode and Decode return
    // one "?" per unit or byte of non-ASCII input.
    Open(DefaultCodePage());
}

TAnsiCodec::~TAnsiCodec()
{
    Close();
}

bool TAnsiCodec::Open(const QByteArray& CodePage)
{
    // Closing first means reopening never leaks handles; on failure the object stays closed and
    // FCodePage keeps its old value.
    Close();
    const iconv_t encoder = iconv_open(CodePage.constData(), Utf16Name());
    if (encoder == iconv_t(-1))
        return false;
    const iconv_t decoder = iconv_open(Utf16Name(), CodePage.constData());
    if (decoder == iconv_t(-1)) {
        // The encoder is released when the decoder fails, so the two handles are either both open
        // or both null.
        iconv_close(encoder);
        return false;
    }
    FEncoder = encoder;
    FDecoder = decoder;
    FCodePage = CodePage;
    return true;
}

void TAnsiCodec::Close()
{
    if (FEncoder)
        iconv_close(AsIconv(FEncoder));
    if (FDecoder)
        iconv_close(AsIconv(FDecoder));
    FEncoder = FDecoder = nullptr;
}

QByteArray TAnsiCodec::Encode(QStringView Text) const
{
    // This shortcut assumes the code page stores the 128 ASCII characters as the same single
    // bytes.
    if (IsAscii(Text))
        return Text.toLatin1();
    if (!FEncoder)
        return QByteArray(Text.size(), '?');
    // The all-null call resets the conversion state, so the result never depends on an earlier
    // call.
    iconv(AsIconv(FEncoder), nullptr, nullptr, nullptr, nullptr);
    QByteArray out(Text.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(Text.utf16()));
    // iconv counts bytes, two per UTF-16 unit; for "ab中" inLeft starts at 6 and the buffer at
    // 3*4+16 = 28 bytes.
    size_t inLeft = size_t(Text.size()) * 2;
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(AsIconv(FEncoder), &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // Unmappable or broken character: one "?" for a whole surrogate pair too.
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        // The inLeft >= 4 test keeps unit[1] within the input; a lone high surrogate at the end
        // skips only its own 2 bytes.
        if (QChar::isHighSurrogate(unit[0]) && inLeft >= 4 && QChar::isLowSurrogate(unit[1]))
            skip = 4;
        in += skip;
        inLeft -= std::min(skip, inLeft);
        if (outLeft < 1) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *outPtr++ = '?';
        --outLeft;
    }
    out.truncate(outPtr - out.data());
    return out;
}

QString TAnsiCodec::Decode(QByteArrayView Bytes) const
{
    if (IsAscii(Bytes))
        return QString::fromLatin1(Bytes.data(), Bytes.size());
    if (!FDecoder)
        return QString(Bytes.size(), QLatin1Char('?'));
    iconv(AsIconv(FDecoder), nullptr, nullptr, nullptr, nullptr);
    // Every byte decodes to at most one UTF-16 unit pair (four-byte sequences to a pair).
    QString out(Bytes.size() + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(Bytes.data());
    size_t inLeft = size_t(Bytes.size());
    char* outStart = reinterpret_cast<char*>(out.data());
    char* outPtr = outStart;
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(AsIconv(FDecoder), &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - outStart;
            out.resize(out.size() * 2);
            outStart = reinterpret_cast<char*>(out.data());
            outPtr = outStart + used;
            outLeft = size_t(out.size()) * 2 - size_t(used);
            continue;
        }
        // EILSEQ skips the bad byte; EINVAL is a sequence cut short by the end of input.
        const bool truncated = errno == EINVAL;
        if (outLeft < 2) {
            const qsizetype used = outPtr - outStart;
            out.resize(out.size() * 2);
            outStart = reinterpret_cast<char*>(out.data());
            outPtr = outStart + used;
            outLeft = size_t(out.size()) * 2 - size_t(used);
        }
        const char16_t mark = u'?';
        memcpy(outPtr, &mark, 2);
        outPtr += 2;
        outLeft -= 2;
        if (truncated)
            break;
        // After EILSEQ only one byte is skipped, so the bytes after a bad lead byte are decoded
        // again on their own.
        ++in;
        --inLeft;
    }
    // Byte count halved gives the number of UTF-16 units written.
    out.truncate((outPtr - outStart) / 2);
    return out;
}
