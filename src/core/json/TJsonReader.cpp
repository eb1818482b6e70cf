/*
 * Parses JSON text into a flat vector of nodes in document order: each container is followed by
 * its children, each object key directly by its value, and a node's Next points past its whole
 * subtree. Nodes hold offsets into the text the document keeps, so strings are decoded only when a
 * TJsonValue asks for them. Object keys are chained backward through Link and carry a signature
 * that lookups compare before any text. A TJsonValue is a document and a node index, and its
 * iterator steps from value to value by Next.
 */
#include "TJsonReader.h"

#include "JsonScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Member lookups compare this first: a key of another length or first character is passed
// over without touching its text.
qint64 KeySignature(QStringView Key)
{
    // An empty key gets signature 0. For "id" the result packs the length 2 in the top bits, then
    // 'i', then Key[1], which is 'd', then 'd' again; keys sharing a signature are still told
    // apart by SameKey.
    if (Key.isEmpty())
        return 0;
    return (qint64(Key.size()) << 48) | (qint64(Key.front().unicode()) << 32) |
           (qint64(Key[Key.size() / 2].unicode()) << 16) | Key.back().unicode();
}

bool SameKey(const char16_t* Raw, qint32 Length, QStringView Key)
{
    const auto* key = reinterpret_cast<const char16_t*>(Key.utf16());
    // The length test comes first so std::equal never reads past Key. Raw is undecoded text, so
    // this only matches unescaped keys.
    return Length == Key.size() && std::equal(Raw, Raw + Length, key);
}

} // namespace

class TJsonParser
{
public:
    TJsonParser(const QString& Text, std::vector<TJsonDocument::TNode>& Nodes, qsizetype MaxNodes)
        : FData(reinterpret_cast<const char16_t*>(Text.constData())), FSize(qint32(Text.size())),
          FMaxNodes(size_t(MaxNodes)), FNodes(Nodes)
    {}

    // One value followed only by whitespace is accepted: "1 2" fails here because FPos stops at
    // the 2.
    bool Run()
    {
        if (!ParseValue(0))
            return false;
        SkipSpace();
        return FPos == FSize;
    }

private:
    using TNode = TJsonDocument::TNode;

    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }

    void SkipSpace()
    {
        while (FPos < FSize && IsSpace(FData[FPos]))
            ++FPos;
    }

    // Depth counts the enclosing containers. Any first character not listed goes to ParseNumber,
    // which rejects anything but '-' or a digit.
    bool ParseValue(int Depth)
    {
        SkipSpace();
        if (FPos >= FSize)
            return false;
        switch (FData[FPos]) {
        case u'{':
            return ParseContainer(Depth, TJsonType::Object, u'}');
        case u'[':
            return ParseContainer(Depth, TJsonType::Array, u']');
        case u'"':
            return ParseString();
        case u't':
            return ParseLiteral(u"true", TJsonType::Bool, 1);
        case u'f':
            return ParseLiteral(u"false", TJsonType::Bool, 0);
        case u'n':
            return ParseLiteral(u"null", TJsonType::Null, 0);
        default:
            return ParseNumber();
        }
    }

    // -1 once the document holds its cap of values.
    qint32 AddNode(TJsonType Type)
    {
        // Every caller fails on -1, so reaching the cap aborts the whole parse rather than
        // truncating it.
        if (FNodes.size() >= FMaxNodes)
            return -1;
        TNode node;
        node.Type = Type;
        // ParseString steps past the opening quote before calling, so a string's Begin is its
        // first inner character.
        node.Begin = FPos;
        FNodes.push_back(node);
        return qint32(FNodes.size() - 1);
    }

    void Close(qint32 Index)
    {
        // After the children have been added, the node count is the index just past this value's
        // subtree. Strings set End at their closing quote before Close, so End is not overwritten
        // with FPos, which by then is past the quote.
        FNodes[Index].Next = qint32(FNodes.size());
        if (FNodes[Index].Type != TJsonType::String)
            FNodes[Index].End = FPos;
    }

    bool ParseContainer(int Depth, TJsonType Type, char16_t Closing)
    {
        if (Depth >= TJsonDocument::MaxDepth)
            return false;
        const qint32 index = AddNode(Type);
        if (index < 0)
            return false;
        ++FPos;
        SkipSpace();
        qint32 count = 0;
        quint64 seenKeys = 0;
        // An empty container closes here with Count 0. This is the only place a closing bracket
        // may follow without a value before it, so "[1,]" and "{"a":1,}" fail.
        if (FPos < FSize && FData[FPos] == Closing) {
            ++FPos;
            Close(index);
            return true;
        }
        for (;;) {
            if (Type == TJsonType::Object) {
                // The key's string node takes the next index, so its value lands at key + 1;
                // lookups rely on that.
                const qint32 key = qint32(FNodes.size());
                if (!ParseMemberKey())
                    return false;
                AddKey(index, key, seenKeys);
            }
            if (!ParseValue(Depth + 1))
                return false;
            ++count;
            SkipSpace();
            if (FPos >= FSize)
                return false;
            const char16_t c = FData[FPos++];
            if (c == Closing)
                break;
            if (c != u',')
                return false;
        }
        // FNodes is indexed again rather than through a reference kept from AddNode, because
        // children pushed since then may have reallocated the vector.
        FNodes[index].Count = count;
        Close(index);
        return true;
    }

    // Links the key into its object and keeps its signature. A repeated key is caught with
    // a 64-bit filter on signatures and an exact check behind it; past 64 keys, or with an
    // escaped key, the object is simply marked as possibly repeating.
    void AddKey(qint32 Object, qint32 Key, quint64& Seen)
    {
        TNode& object = FNodes[Object];
        TNode& key = FNodes[Key];
        // This is the raw length, escape sequences included, so an escaped key's signature cannot
        // be compared with a lookup key.
        const qint32 length = key.End - key.Begin;
        key.Int = KeySignature(QStringView(FData + key.Begin, length));
        if (key.Escaped || object.Count >= 64) {
            object.MayRepeatKeys = true;
        } else if (!object.MayRepeatKeys) {
            // Multiplying the signature and keeping the top six bits picks one of 64 bits in Seen.
            // A set bit only means the key may have been seen; RepeatsKey then checks the keys
            // linked so far, which do not yet include this one.
            const quint64 bit = quint64(1) << (quint64(key.Int) * 0x9E3779B97F4A7C15ull >> 58);
            if ((Seen & bit) != 0 && RepeatsKey(object.Link, key))
                object.MayRepeatKeys = true;
            Seen |= bit;
        }
        // Prepending makes object.Link the last key and each key's Link the one before it; the
        // first key ends the chain with -1.
        key.Link = object.Link;
        object.Link = Key;
        ++object.Count;
    }

    bool RepeatsKey(qint32 Previous, const TNode& Key) const
    {
        const qint32 length = Key.End - Key.Begin;
        for (qint32 k = Previous; k >= 0; k = FNodes[size_t(k)].Link) {
            const TNode& other = FNodes[size_t(k)];
            if (other.Int == Key.Int && SameKey(FData + other.Begin, other.End - other.Begin,
                                                QStringView(FData + Key.Begin, length)))
                return true;
        }
        return false;
    }

    bool ParseMemberKey()
    {
        SkipSpace();
        if (FPos >= FSize || FData[FPos] != u'"' || !ParseString())
            return false;
        SkipSpace();
        if (FPos >= FSize || FData[FPos] != u':')
            return false;
        ++FPos;
        return true;
    }

    bool ParseString()
    {
        ++FPos;
        const qint32 index = AddNode(TJsonType::String);
        if (index < 0)
            return false;
        // Only a quote or a backslash stops the scan, so raw control characters and any other code
        // unit pass as content.
        bool escaped = false;
        const char16_t* p = FData + FPos;
        const char16_t* const end = FData + FSize;
        for (;;) {
            p = JsonScan::FindQuoteOrBackslash(p, end);
            if (p >= end)
                return false;
            if (*p == u'"')
                break;
            escaped = true;
            if (p + 1 >= end)
                return false;
            if (p[1] == u'u') {
                if (end - p < 6)
                    return false;
                for (int k = 2; k < 6; ++k) {
                    if (!JsonScan::IsHex(p[k]))
                        return false;
                }
                p += 6;
            } else {
                p += 2;
            }
        }
        FPos = qint32(p - FData);
        FNodes[index].End = FPos;
        FNodes[index].Escaped = escaped;
        ++FPos;
        Close(index);
        return true;
    }

    bool ParseLiteral(std::u16string_view Word, TJsonType Type, qint64 Value)
    {
        // Only the word itself is matched: "trueX" passes here and then fails in the caller, which
        // sees the 'X'.
        if (FSize - FPos < qint32(Word.size()) ||
            std::u16string_view(FData + FPos, Word.size()) != Word)
            return false;
        const qint32 index = AddNode(Type);
        if (index < 0)
            return false;
        FNodes[index].Int = Value;
        FNodes[index].Dbl = double(Value);
        FPos += qint32(Word.size());
        Close(index);
        return true;
    }

    bool ParseNumber()
    {
        // The node is added before the number is validated; a failure fails the whole parse, and
        // Parse clears the vector. "007" is accepted; "+1", ".5" and "1." are not.
        const qint32 start = FPos;
        const qint32 index = AddNode(TJsonType::Number);
        if (index < 0)
            return false;
        bool negative = false;
        if (FData[FPos] == u'-') {
            negative = true;
            ++FPos;
        }
        quint64 magnitude = 0;
        bool overflow = false;
        const qint32 digitsStart = FPos;
        while (FPos < FSize && FData[FPos] >= u'0' && FData[FPos] <= u'9') {
            const unsigned digit = FData[FPos] - u'0';
            // Tests whether magnitude * 10 + digit would exceed the maximum, without overflowing.
            // After an overflow the loop still consumes the digits, but magnitude goes unused.
            if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
                overflow = true;
            magnitude = magnitude * 10 + digit;
            ++FPos;
        }
        if (FPos == digitsStart)
            return false;
        bool integral = true;
        if (FPos < FSize && FData[FPos] == u'.') {
            integral = false;
            ++FPos;
            if (!SkipDigits())
                return false;
        }
        if (FPos < FSize && (FData[FPos] == u'e' || FData[FPos] == u'E')) {
            integral = false;
            ++FPos;
            if (FPos < FSize && (FData[FPos] == u'+' || FData[FPos] == u'-'))
                ++FPos;
            if (!SkipDigits())
                return false;
        }
        TNode& node = FNodes[index];
        // "-9223372036854775808" gives magnitude 2^63, and 0 - magnitude wraps to the smallest
        // qint64. "9223372036854775808" exceeds the positive limit and takes the double path.
        const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                       : quint64(std::numeric_limits<qint64>::max());
        if (integral && !overflow && magnitude <= limit) {
            node.IsInteger = true;
            node.Int = negative ? qint64(0 - magnitude) : qint64(magnitude);
            node.Dbl = double(node.Int);
        } else {
            // Int is the double truncated toward zero: "1.9" gives Int 1, and "1e3" gives 1000
            // with IsInteger false.
            node.Dbl = ParseDouble(start, FPos);
            node.Int = ClampToInt64(node.Dbl);
        }
        Close(index);
        return true;
    }

    bool SkipDigits()
    {
        const qint32 from = FPos;
        while (FPos < FSize && FData[FPos] >= u'0' && FData[FPos] <= u'9')
            ++FPos;
        return FPos > from;
    }

    double ParseDouble(qint32 From, qint32 To) const
    {
        std::string latin;
        latin.reserve(size_t(To - From));
        for (qint32 i = From; i < To; ++i)
            latin.push_back(char(FData[i]));
        double value = 0;
        const auto res = std::from_chars(latin.data(), latin.data() + latin.size(), value);
        // from_chars leaves value unchanged on this error, so it is replaced by an infinity with
        // the text's sign.
        if (res.ec == std::errc::result_out_of_range)
            return latin[0] == '-' ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
        return value;
    }

public:
    static qint64 ClampToInt64(double Value)
    {
        // 9223372036854775807.0 rounds to 2^63, which does not fit a qint64, so it and anything
        // above give the maximum; infinities clamp to either end.
        if (std::isnan(Value))
            return 0;
        if (Value >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (Value <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(Value);
    }

private:
    const char16_t* FData;
    qint32 FSize;
    qint32 FPos = 0;
    size_t FMaxNodes;
    std::vector<TJsonDocument::TNode>& FNodes;
};

bool TJsonDocument::Parse(const QString& Text)
{
    // Both are reset first, so a failed parse leaves no root. The parser reads FText, so its
    // offsets refer to the text the document keeps.
    FNodes.clear();
    FText = Text;
    // Offsets are kept in 32 bits; no message comes near that size.
    if (Text.size() >= std::numeric_limits<qint32>::max()) {
        FText.clear();
        return false;
    }
    // About one value per eight characters in the server's objects; a guess that saves
    // most regrowth without holding much memory for long texts.
    FNodes.reserve(size_t(std::min<qsizetype>(Text.size() / 8 + 8, FMaxNodes)));
    TJsonParser parser(FText, FNodes, FMaxNodes);
    if (!parser.Run()) {
        // Root() now reads as missing; the text stays held until the next Parse or Release.
        FNodes.clear();
        return false;
    }
    return true;
}

void TJsonDocument::Release()
{
    FText.clear();
    FNodes.clear();
    // Swapping with an empty vector frees a buffer larger than 65536 nodes; smaller ones are kept
    // for reuse.
    if (FNodes.capacity() > 65536)
        std::vector<TNode>().swap(FNodes);
}

TJsonValue TJsonDocument::Root() const
{
    return FNodes.empty() ? TJsonValue() : TJsonValue(this, 0);
}

QString UnescapeJsonString(QStringView Raw)
{
    // Escapes only ever shrink the text, so the raw size (plus the copier's slack of eight)
    // is enough.
    QString out(Raw.size() + 8, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const char16_t* src = Raw.utf16();
    const char16_t* const end = src + Raw.size();
    while (src < end) {
        src = JsonScan::CopyUntilQuoteOrBackslash(src, end, dst);
        if (src >= end)
            break;
        if (*src == u'"') {
            *dst++ = *src++;
            continue;
        }
        // A lone backslash at the end is dropped.
        if (src + 1 >= end) {
            ++src;
            break;
        }
        const char16_t c = src[1];
        if (c == u'u' && end - src >= 6) {
            int code = 0;
            for (int k = 2; k < 6; ++k)
                code = code * 16 + JsonScan::HexValue(src[k]);
            *dst++ = char16_t(code);
            src += 6;
        } else {
            *dst++ = JsonScan::EscapedChar(c);
            src += 2;
        }
    }
    out.truncate(dst - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

TJsonType TJsonValue::Type() const
{
    // A default TJsonValue has no document and reads as missing; every accessor goes through Type,
    // so none of them touches FDoc then.
    return FDoc ? FDoc->FNodes[size_t(FIndex)].Type : TJsonType::Missing;
}

// A key node keeps its signature in Int. Where a key may repeat, keys are walked from the
// last one back, so the first match is the one that counts; otherwise the walk starts at the
// key after the previous hit and wraps around.
TJsonValue TJsonValue::operator[](QStringView Key) const
{
    if (Type() != TJsonType::Object)
        return {};
    const auto& nodes = FDoc->FNodes;
    const auto& object = nodes[size_t(FIndex)];
    const auto* text = reinterpret_cast<const char16_t*>(FDoc->FText.constData());
    const qint64 signature = KeySignature(Key);
    if (object.MayRepeatKeys) {
        for (qint32 k = object.Link; k >= 0; k = nodes[size_t(k)].Link) {
            const auto& key = nodes[size_t(k)];
            const qint32 length = key.End - key.Begin;
            if (key.Escaped ? UnescapeJsonString(QStringView(text + key.Begin, length)) == Key
                            : key.Int == signature && SameKey(text + key.Begin, length, Key))
                return TJsonValue(FDoc, k + 1);
        }
        return {};
    }
    const qint32 first = FIndex + 1;
    // FNextKey is used only when it lies inside this object's range; a fresh handle starts at the
    // first key, FIndex + 1.
    qint32 k = FNextKey > FIndex && FNextKey < object.Next ? FNextKey : first;
    for (qint32 left = object.Count; left > 0; --left) {
        const auto& key = nodes[size_t(k)];
        // The value's Next is the following key, or object.Next after the last key. For
        // {"a":1,"b":2} at node 0, the keys are at 1 and 3 and object.Next is 5. After "a" hits,
        // FNextKey is 3, so "b" hits at once, and FNextKey then wraps to 1.
        const qint32 next = nodes[size_t(k) + 1].Next;
        if (key.Int == signature && SameKey(text + key.Begin, key.End - key.Begin, Key)) {
            FNextKey = next < object.Next ? next : first;
            return TJsonValue(FDoc, k + 1);
        }
        k = next < object.Next ? next : first;
    }
    return {};
}

qsizetype TJsonValue::Size() const
{
    const TJsonType type = Type();
    if (type != TJsonType::Object && type != TJsonType::Array)
        return 0;
    return FDoc->FNodes[size_t(FIndex)].Count;
}

QString TJsonValue::JsonText() const
{
    if (!FDoc)
        return {};
    const auto& node = FDoc->FNodes[size_t(FIndex)];
    // A string's Begin and End exclude its quotes, so the span is widened by one on each side: a
    // string spanning offsets 10 to 13 has Begin 11 and End 13, and gives mid(10, 4).
    if (node.Type == TJsonType::String)
        return FDoc->FText.mid(node.Begin - 1, node.End - node.Begin + 2);
    return FDoc->FText.mid(node.Begin, node.End - node.Begin);
}

QString TJsonValue::ToString() const
{
    switch (Type()) {
    case TJsonType::String: {
        const auto& node = FDoc->FNodes[size_t(FIndex)];
        const QStringView raw(FDoc->FText.constData() + node.Begin, node.End - node.Begin);
        return node.Escaped ? UnescapeJsonString(raw) : raw.toString();
    }
    case TJsonType::Number:
    case TJsonType::Bool:
    case TJsonType::Object:
    case TJsonType::Array:
        // Numbers come back as written, so 1e3 stays "1e3", and booleans as "true" or "false";
        // null and missing values give empty text.
        return JsonText();
    default:
        return {};
    }
}

qint64 TJsonValue::ToInt64() const
{
    switch (Type()) {
    case TJsonType::Number:
    case TJsonType::Bool:
        return FDoc->FNodes[size_t(FIndex)].Int;
    case TJsonType::String: {
        // " 42 " gives 42. "4.7" fails toLongLong and gives 4 through the double. Text that is no
        // number gives 0.
        const QString text = ToString().trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        return ok ? value : TJsonParser::ClampToInt64(text.toDouble());
    }
    default:
        return 0;
    }
}

qint32 TJsonValue::ToInt() const
{
    // The unsigned casts keep the low 32 bits: 4294967297 gives 1, and 2147483648 gives
    // -2147483648.
    return qint32(quint32(quint64(ToInt64())));
}

bool TJsonValue::ToBool() const
{
    switch (Type()) {
    case TJsonType::Bool:
        return FDoc->FNodes[size_t(FIndex)].Int != 0;
    case TJsonType::Number:
        // This uses Dbl, so 0.5 is true even though its Int is 0.
        return FDoc->FNodes[size_t(FIndex)].Dbl != 0;
    case TJsonType::String: {
        const QString text = ToString().trimmed();
        // "TRUE" and "2" are true; "false", "0" and "yes" are false.
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               text.toDouble() != 0;
    }
    default:
        return false;
    }
}

double TJsonValue::ToDouble() const
{
    switch (Type()) {
    case TJsonType::Number:
    case TJsonType::Bool:
        return FDoc->FNodes[size_t(FIndex)].Dbl;
    case TJsonType::String:
        return ToString().trimmed().toDouble();
    default:
        return 0;
    }
}

TJsonValue::Iterator TJsonValue::begin() const
{
    const TJsonType type = Type();
    if (type != TJsonType::Object && type != TJsonType::Array)
        return end();
    const auto& node = FDoc->FNodes[size_t(FIndex)];
    if (node.Count == 0)
        return end();
    const bool skipKeys = type == TJsonType::Object;
    // An object's first value stands after its first key, hence FIndex + 2; an array's first
    // element is at FIndex + 1.
    return Iterator(FDoc, FIndex + (skipKeys ? 2 : 1), skipKeys);
}

TJsonValue::Iterator TJsonValue::end() const
{
    const TJsonType type = Type();
    // For anything but a container, begin returns this same iterator, so a loop over a scalar or
    // missing value runs zero times.
    if (type != TJsonType::Object && type != TJsonType::Array)
        return Iterator(FDoc, -1, false);
    // Object iteration stands on values, one node past each key, hence the extra step.
    const bool skipKeys = type == TJsonType::Object;
    return Iterator(FDoc, FDoc->FNodes[size_t(FIndex)].Next + (skipKeys ? 1 : 0), skipKeys);
}

TJsonValue::Iterator& TJsonValue::Iterator::operator++()
{
    // A value's Next is where the following key (objects) or element (arrays) begins.
    FIndex = FDoc->FNodes[size_t(FIndex)].Next + (FSkipKeys ? 1 : 0);
    return *this;
}
