#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text <-> bytes in the ANSI code page the server and every client agree on. The machines
// this client serves use GBK (code page 936), which is therefore the default; another code
// page can be named with any name iconv knows ("GB18030", "CP1252", "UTF-8").
//
// A character the code page cannot hold is written as "?", as Windows does with its default
// character; bytes that do not decode are read as "?" as well, so nothing ever fails.
//
// One instance is used from one thread at a time (it keeps its conversion handles).
class TAnsiCodec
{
public:
    static QByteArray DefaultCodePage() { return QByteArrayLiteral("GBK"); }

    // An unknown name falls back to the default code page (see CodePage()).
    explicit TAnsiCodec(const QByteArray& CodePage = DefaultCodePage());
    ~TAnsiCodec();
    TAnsiCodec(const TAnsiCodec&) = delete;
    TAnsiCodec& operator=(const TAnsiCodec&) = delete;

    QByteArray CodePage() const { return FCodePage; }

    QByteArray Encode(QStringView Text) const;
    QString Decode(QByteArrayView Bytes) const;

private:
    bool Open(const QByteArray& CodePage);
    void Close();

    QByteArray FCodePage;
    void* FEncoder = nullptr; // iconv_t
    void* FDecoder = nullptr;
};
