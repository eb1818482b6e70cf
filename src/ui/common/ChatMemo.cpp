/*
 * Helpers for chat text boxes and pictures. They apply a TChatFont's font and colour to a memo and
 * read them back, choose a font and then a colour in dialogs, hash a file with MD5, and pick a
 * picture file.
 */
#include "ui/common/ChatMemo.h"

#include <QColorDialog>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPlainTextEdit>

// The colour goes into the palette's Text role, which is also where MemoFont reads it back.
void ApplyMemoFont(QPlainTextEdit* Memo, const TChatFont& Font)
{
    Memo->setFont(Font.ToQFont());
    QPalette Palette = Memo->palette();
    Palette.setColor(QPalette::Text, Font.ToQColor());
    Memo->setPalette(Palette);
}

TChatFont MemoFont(const QPlainTextEdit* Memo)
{
    return TChatFont::FromQFont(Memo->font(), Memo->palette().color(QPalette::Text));
}

// Cancelling the font dialog cancels the whole choice. Cancelling the colour dialog keeps the
// current colour with the new font.
std::optional<TChatFont> ChooseChatFont(const TChatFont& Current, QWidget* Parent)
{
    bool Ok = false;
    const QFont Chosen = QFontDialog::getFont(&Ok, Current.ToQFont(), Parent);
    if (!Ok)
        return std::nullopt;
    const QColor Color = QColorDialog::getColor(Current.ToQColor(), Parent);
    return TChatFont::FromQFont(Chosen, Color.isValid() ? Color : Current.ToQColor());
}

// A file that cannot be opened is hashed as no data. The result is always 32 lowercase hex digits.
QString Md5OfFile(const QString& Path)
{
    QFile File(Path);
    QCryptographicHash Hash(QCryptographicHash::Md5);
    if (File.open(QIODevice::ReadOnly))
        Hash.addData(&File);
    return QString::fromLatin1(Hash.result().toHex());
}

QString ChoosePictureFile(QWidget* Parent)
{
    const QString Filter =
        QStringLiteral("All (*.png *.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf);;"
                       "Portable Network Graphics (*.png);;GIF Image (*.gif);;"
                       "Portable Network Graphics (*.png);;JPEG Image File (*.jpg);;"
                       "JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;TIFF Images (*.tif);;"
                       "TIFF Images (*.tiff);;Icons (*.ico);;Enhanced Metafiles (*.emf);;"
                       "Metafiles (*.wmf);;Gif(*.Gif)");
    // Returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(Parent, {}, {}, Filter);
}
