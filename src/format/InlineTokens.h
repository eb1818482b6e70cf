#pragma once

#include <QDate>
#include <QString>

// "[face:<name>]" in lower case, e.g. MakeFaceToken("01.Gif") == "[face:01.gif]".
QString MakeFaceToken(const QString& FaceFileName);

// "[img:<md5>]" in lower case.
QString MakeImageToken(const QString& ImageName);

// True for the name a picture is stored under: 32 hexadecimal digits, a dot and a picture
// extension the picture choice offers (jpg, jpeg, png, gif, bmp, tif, tiff, ico, emf, wmf).
// Names from the network pick an element and a file: "A.jpg#/V.jpg" would swap the picture of
// V with A's, so nothing else is taken.
bool IsStoredImageName(const QString& FileName);

// Turns every face token of the installed faces (01.Gif ... 120.Gif, matched ignoring case)
// into a 24x24 picture element whose source is the face file as a local file URL, so any view
// can load it. Anything else in brackets stays as typed.
QString ReplaceFaceTokens(const QString& Text);
// The same with an explicit face folder (ending with "/").
QString ReplaceFaceTokens(const QString& Text, const QString& FaceFolder);

// "是" / "否".
QString BoolToYesNo(bool Value);

// "星期日" ... "星期六" for today (or Today) plus DayOffset days.
QString GetWeekdayName(int DayOffset);
QString GetWeekdayName(int DayOffset, const QDate& Today);
