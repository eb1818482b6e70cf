#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

// What a chat entry made from received content must be, whatever the sender wrote: only the
// allowed elements, attributes and style properties; every length bounded; links to http(s)
// addresses only; pictures from the image roots, the face folder or the waiting picture, and no
// more of them than an entry may show; and content that neither closes the entry it sits in
// nor leaves an element open after it.

// One received message as the fuzzer builds it: content, font descriptor and picture list.
struct TEntryCase
{
    QString Content;
    QString FontJson;
    QString ImgData;
};

// The bytes as UTF-8, cut at the first two 0x1F bytes into content, font descriptor and picture
// list; missing parts are empty.
TEntryCase EntryCaseFromBytes(QByteArrayView Bytes);

// Runs Case through the receive path (rewrite, clean, faces, pictures, then the chat entry)
// for the view and for the history; empty when both entries hold the invariant, otherwise what
// is wrong and where. Needs a QCoreApplication.
QString CheckReceivedEntry(const TEntryCase& Case);

// The libFuzzer entry: aborts with the fault on stderr.
int FuzzReceivedHtmlOne(const uint8_t* Data, size_t Size);
