#include "platform/htmlview/RichTextDocument.h"

#include <QPixmap>

namespace {

const QString MissingKey = QStringLiteral("quillon-missing-picture");

} // namespace

RichTextDocument::RichTextDocument(QObject* Parent, TLoader Loader)
    : QTextDocument(Parent), FLoader(std::move(Loader))
{
    // Documents here only ever grow; an undo history of them would grow with them for nothing.
    setUndoRedoEnabled(false);
}

QImage RichTextDocument::MissingPicture()
{
    static const QImage Sign = [] {
        QImage Image(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
        if (Image.isNull()) {
            Image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
            Image.fill(Qt::transparent);
        }
        Image.setText(MissingKey, QStringLiteral("1"));
        return Image;
    }();
    return Sign;
}

bool RichTextDocument::IsMissingPicture(const QImage& Image)
{
    return !Image.text(MissingKey).isEmpty();
}

void RichTextDocument::SetPicture(const QUrl& Name, const QImage& Image)
{
    FPictures.insert(Name, Image);
}

void RichTextDocument::ForgetPictures(const std::function<bool(const QUrl& Name)>& Unused)
{
    FPictures.removeIf([&](const auto& It) { return Unused(It.key()); });
}

void RichTextDocument::clear()
{
    FPictures.clear();
    QTextDocument::clear();
}

QVariant RichTextDocument::loadResource(int Type, const QUrl& Name)
{
    if (Type == ImageResource)
        if (const auto Kept = FPictures.constFind(Name); Kept != FPictures.cend())
            return *Kept;
    QVariant Result = FLoader ? FLoader(Type, Name) : QVariant();
    if (Type != ImageResource)
        return Result;
    const bool Usable =
        (Result.userType() == QMetaType::QImage && !Result.value<QImage>().isNull()) ||
        (Result.userType() == QMetaType::QPixmap && !Result.value<QPixmap>().isNull());
    if (!Usable)
        Result = MissingPicture();
    FPictures.insert(Name, Result);
    return Result;
}
