#include "ProtocolData.h"

#include "core/json/JsonScan.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"

#include <string_view>

QString PackProtocolData(int Protocol, const QString& Data)
{
    TJsonWriter writer;
    writer.BeginObject()
        .AddInt(u"protocol", Protocol)
        .AddString(u"data", Data)
        .AddInt(u"version", ProtocolVersion)
        .EndObject();
    return writer.TakeText();
}

namespace {

// Every received message is an envelope whose "data" string is the whole inner object,
// escaped once more. Building a document for it and then unescaping "data" walks those
// bytes twice; this reader unescapes "data" as it scans, once. It takes only the shape the
// server writes (a flat object of plain keys, integers, literals and strings) and hands
// anything else back to the document reader, which alone decides what is valid.
class TFlatEnvelopeReader
{
public:
    explicit TFlatEnvelopeReader(const QString& Text)
        : FPos(reinterpret_cast<const char16_t*>(Text.constData())), FEnd(FPos + Text.size())
    {}

    bool Read(int& Protocol, QString& Data, int& Version)
    {
        Protocol = Version = 0;
        Data.clear();
        SkipSpace();
        if (!Take(u'{'))
            return false;
        SkipSpace();
        if (Take(u'}'))
            return AtEnd();
        for (;;) {
            std::u16string_view key;
            if (!ReadPlainKey(key))
                return false;
            if (!ReadMember(key, Protocol, Data, Version))
                return false;
            SkipSpace();
            if (Take(u'}'))
                return AtEnd();
            if (!Take(u','))
                return false;
            SkipSpace();
        }
    }

private:
    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }

    void SkipSpace()
    {
        while (FPos < FEnd && IsSpace(*FPos))
            ++FPos;
    }

    bool Take(char16_t c)
    {
        if (FPos >= FEnd || *FPos != c)
            return false;
        ++FPos;
        return true;
    }

    bool AtEnd()
    {
        SkipSpace();
        return FPos == FEnd;
    }

    bool ReadPlainKey(std::u16string_view& Key)
    {
        if (!Take(u'"'))
            return false;
        const char16_t* begin = FPos;
        while (FPos < FEnd && *FPos != u'"' && *FPos != u'\\')
            ++FPos;
        if (FPos >= FEnd || *FPos != u'"')
            return false;
        Key = std::u16string_view(begin, size_t(FPos - begin));
        ++FPos;
        SkipSpace();
        if (!Take(u':'))
            return false;
        SkipSpace();
        return true;
    }

    bool ReadMember(std::u16string_view Key, int& Protocol, QString& Data, int& Version)
    {
        if (FPos >= FEnd)
            return false;
        if (Key == u"data")
            return *FPos == u'"' && ReadString(&Data);
        if (Key == u"protocol")
            return ReadInt(Protocol);
        if (Key == u"version")
            return ReadInt(Version);
        return SkipValue();
    }

    bool SkipValue()
    {
        switch (*FPos) {
        case u'"':
            return ReadString(nullptr);
        case u't':
            return SkipWord(u"true");
        case u'f':
            return SkipWord(u"false");
        case u'n':
            return SkipWord(u"null");
        default: {
            int ignored = 0;
            return ReadInt(ignored);
        }
        }
    }

    bool SkipWord(std::u16string_view Word)
    {
        if (size_t(FEnd - FPos) < Word.size() || std::u16string_view(FPos, Word.size()) != Word)
            return false;
        FPos += Word.size();
        return true;
    }

    // Plain integers only; fractions, exponents and anything near the 64-bit range go to the
    // document reader. The low 32 bits are kept, as the document's ToInt does.
    bool ReadInt(int& Value)
    {
        const bool negative = Take(u'-');
        const char16_t* digits = FPos;
        quint64 magnitude = 0;
        while (FPos < FEnd && *FPos >= u'0' && *FPos <= u'9')
            magnitude = magnitude * 10 + unsigned(*FPos++ - u'0');
        const auto count = FPos - digits;
        if (count == 0 || count > 18)
            return false;
        if (FPos < FEnd && (*FPos == u'.' || *FPos == u'e' || *FPos == u'E'))
            return false;
        Value = int(quint32(negative ? 0 - magnitude : magnitude));
        return true;
    }

    // With Out null the string is only stepped over. Escapes only ever shrink the text, so
    // the rest of the envelope (plus the copier's slack) bounds the decoded size.
    bool ReadString(QString* Out)
    {
        ++FPos;
        if (!Out)
            return SkipString();
        Out->resize(FEnd - FPos + 8);
        char16_t* const first = reinterpret_cast<char16_t*>(Out->data());
        char16_t* dst = first;
        for (;;) {
            FPos = JsonScan::CopyUntilQuoteOrBackslash(FPos, FEnd, dst);
            if (FPos >= FEnd)
                return false;
            if (*FPos == u'"')
                break;
            if (!ReadEscape(&dst))
                return false;
        }
        ++FPos;
        Out->truncate(dst - first);
        return true;
    }

    bool SkipString()
    {
        for (;;) {
            FPos = JsonScan::FindQuoteOrBackslash(FPos, FEnd);
            if (FPos >= FEnd)
                return false;
            if (*FPos == u'"')
                break;
            if (!ReadEscape(nullptr))
                return false;
        }
        ++FPos;
        return true;
    }

    bool ReadEscape(char16_t** Dst)
    {
        if (FEnd - FPos < 2)
            return false;
        const char16_t c = FPos[1];
        if (c != u'u') {
            if (Dst)
                *(*Dst)++ = JsonScan::EscapedChar(c);
            FPos += 2;
            return true;
        }
        if (FEnd - FPos < 6)
            return false;
        int code = 0;
        for (int k = 2; k < 6; ++k) {
            if (!JsonScan::IsHex(FPos[k]))
                return false;
            code = code * 16 + JsonScan::HexValue(FPos[k]);
        }
        if (Dst)
            *(*Dst)++ = char16_t(code);
        FPos += 6;
        return true;
    }

    const char16_t* FPos;
    const char16_t* const FEnd;
};

bool UnpackWithDocument(const QString& Text, TJsonDocument& Doc, int& Protocol, QString& Data,
                        int& Version)
{
    if (!Doc.ParseObject(Text))
        return false;
    const TJsonValue root = Doc.Root();
    Protocol = root.GetInt(u"protocol");
    Data = root.GetString(u"data");
    Version = root.GetInt(u"version");
    return true;
}

} // namespace

bool UnpackProtocolData(const QString& Text, int& Protocol, QString& Data, int& Version)
{
    TJsonDocument doc;
    return UnpackProtocolData(Text, doc, Protocol, Data, Version);
}

bool UnpackProtocolData(const QString& Text, TJsonDocument& Scratch, int& Protocol, QString& Data,
                        int& Version)
{
    if (TFlatEnvelopeReader(Text).Read(Protocol, Data, Version))
        return true;
    return UnpackWithDocument(Text, Scratch, Protocol, Data, Version);
}
