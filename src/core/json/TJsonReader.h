#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <vector>

// A lenient JSON reader for the message protocol. It accepts raw control characters and any
// non-ASCII character inside strings (the server writes line breaks unescaped) and keeps the
// text it parsed, so values are decoded only when asked for.
//
// Reading rules the rest of the client relies on:
//  - a missing key, or a value of another type, reads as 0, false or the empty text;
//  - ToInt keeps the low 32 bits of a larger integer;
//  - ToString of an object or array gives its JSON text (the server sometimes sends an inner
//    document as an object instead of a string);
//  - with a key given twice, the last one counts.
//
//   TJsonDocument doc;
//   if (doc.Parse(text) && doc.Root().IsObject()) {
//       const TJsonValue root = doc.Root();
//       int room = root.GetInt(u"roomid");
//       for (const TJsonValue item : root[u"roomlist"]) ...
//   }
//
// A TJsonValue points into its document: it is valid while the document lives and has not
// parsed another text.

enum class TJsonType : quint8
{
    Missing,
    Null,
    Bool,
    Number,
    String,
    Object,
    Array
};

class TJsonDocument;

class TJsonValue
{
public:
    class Iterator;

    TJsonValue() = default;

    TJsonType Type() const;
    bool Exists() const { return Type() != TJsonType::Missing; }
    bool IsObject() const { return Type() == TJsonType::Object; }
    bool IsArray() const { return Type() == TJsonType::Array; }
    bool IsString() const { return Type() == TJsonType::String; }

    // Member of an object; a missing value for anything else.
    TJsonValue operator[](QStringView Key) const;
    // Number of members of an object or elements of an array, else 0.
    qsizetype Size() const;

    QString ToString() const;
    qint32 ToInt() const;
    qint64 ToInt64() const;
    bool ToBool() const;
    double ToDouble() const;
    // The value exactly as it stands in the parsed text.
    QString JsonText() const;

    QString GetString(QStringView Key) const { return (*this)[Key].ToString(); }
    qint32 GetInt(QStringView Key) const { return (*this)[Key].ToInt(); }
    qint64 GetInt64(QStringView Key) const { return (*this)[Key].ToInt64(); }
    bool GetBool(QStringView Key) const { return (*this)[Key].ToBool(); }
    double GetDouble(QStringView Key) const { return (*this)[Key].ToDouble(); }

    // Iterates the elements of an array or the member values of an object.
    Iterator begin() const;
    Iterator end() const;

private:
    friend class TJsonDocument;
    TJsonValue(const TJsonDocument* Doc, qint32 Index) : FDoc(Doc), FIndex(Index) {}

    const TJsonDocument* FDoc = nullptr;
    qint32 FIndex = -1;
    // Objects: the key a member lookup tries first. Records are read mostly in the order the
    // server writes their members, so the next lookup usually hits the key after the last hit.
    mutable qint32 FNextKey = -1;
};

class TJsonValue::Iterator
{
public:
    TJsonValue operator*() const { return TJsonValue(FDoc, FIndex); }
    Iterator& operator++();
    bool operator==(const Iterator& Other) const { return FIndex == Other.FIndex; }
    bool operator!=(const Iterator& Other) const { return FIndex != Other.FIndex; }

private:
    friend class TJsonValue;
    Iterator(const TJsonDocument* Doc, qint32 Index, bool SkipKeys)
        : FDoc(Doc), FIndex(Index), FSkipKeys(SkipKeys)
    {}

    const TJsonDocument* FDoc = nullptr;
    qint32 FIndex = -1;
    bool FSkipKeys = false;
};

class TJsonDocument
{
public:
    // Deepest nesting accepted; deeper input is refused rather than risking the stack.
    static constexpr int MaxDepth = 256;
    // Values (keys included) one document may hold; a text with more is refused rather than
    // letting a peer make the reader allocate without bound (each value costs 48 bytes). The
    // default holds a 15,000-contact list with room to spare.
    static constexpr qsizetype DefaultMaxNodes = 256 * 1024;

    TJsonDocument() = default;
    TJsonDocument(const TJsonDocument&) = delete;
    TJsonDocument& operator=(const TJsonDocument&) = delete;

    // Parses Text; false when it is not one JSON value (trailing non-space text included).
    // Values taken from an earlier parse become invalid.
    bool Parse(const QString& Text);
    // Parse, and true only when the value is an object.
    bool ParseObject(const QString& Text) { return Parse(Text) && Root().IsObject(); }

    TJsonValue Root() const;

    // Applies from the next Parse on; at least 1.
    void SetMaxNodes(qsizetype Value) { FMaxNodes = std::max<qsizetype>(Value, 1); }
    qsizetype MaxNodes() const { return FMaxNodes; }

    // Drops the parsed text; the node buffer is kept for the next parse unless it grew large.
    void Release();

private:
    friend class TJsonValue;
    friend class TJsonParser;

    struct TNode
    {
        TJsonType Type = TJsonType::Missing;
        bool Escaped = false;       // a string holding backslash escapes
        bool IsInteger = false;     // a number written without fraction or exponent, fits 64 bits
        bool MayRepeatKeys = false; // objects: a key may stand twice (or is escaped)
        qint32 Begin = 0;           // strings: first character inside the quotes; else the token
        qint32 End = 0;             // one past the last character (the closing quote for strings)
        qint32 Count = 0;           // members or elements
        qint32 Link = -1;           // objects: their last key; keys: the key before them
        qint32 Next = 0;            // index of the node following this value and its children
        qint64 Int = 0;             // keys: a signature for lookups
        double Dbl = 0;
    };

    QString FText;
    std::vector<TNode> FNodes;
    qsizetype FMaxNodes = DefaultMaxNodes;
};

// Decodes the inside of a JSON string literal (without its quotes). Unknown escapes keep the
// escaped character.
QString UnescapeJsonString(QStringView Raw);
