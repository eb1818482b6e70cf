#pragma once

#include "format/FontDescriptor.h"

#include <QString>
#include <optional>

class QPlainTextEdit;
class QWidget;

// Pieces every chat composer (room and talk windows) shares: the memo shows the font the
// message will travel with, so what the user types looks like what the others will see.

void ApplyMemoFont(QPlainTextEdit* Memo, const TChatFont& Font);
TChatFont MemoFont(const QPlainTextEdit* Memo);

// The font and then the colour dialog, preset with Current; nothing when the font was
// cancelled. A cancelled colour keeps the current colour.
std::optional<TChatFont> ChooseChatFont(const TChatFont& Current, QWidget* Parent);

// Lower-case hexadecimal MD5 of the file's bytes; the digest of nothing for an unreadable file.
QString Md5OfFile(const QString& Path);

// The picture file dialog with the picture kinds a message may carry; empty when cancelled.
QString ChoosePictureFile(QWidget* Parent);
