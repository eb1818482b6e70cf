/*
 * Keeps every picture the loader gave, keyed by its full address, plus a second index from the
 * address without query and fragment to each full name kept under it, so ForgetPictures drops all
 * variants of an address at once. loadResource answers pictures from that store first, otherwise
 * asks the loader and stores what came. It swaps an unusable result for the missing-picture sign,
 * so a failing address is not asked for again.
 */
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
    // Built once, on first use; when the style image cannot be read, a transparent 16 by 16 image
    // is used instead, and the marker text set below is what IsMissingPicture looks for.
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

void RichTextDocument::Keep(const QUrl& Name, const QVariant& Picture)
{
    // A name goes into the index only the first time it is kept, so replacing a picture
    // (SetPicture after a load) does not list it twice under its base address.
    if (!FPictures.contains(Name))
        FNames[Name.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)].append(Name);
    FPictures.insert(Name, Picture);
}

void RichTextDocument::SetPicture(const QUrl& Name, const QImage& Image)
{
    Keep(Name, Image);
}

void RichTextDocument::ForgetPictures(const QList<QUrl>& Addresses)
{
    for (const QUrl& Address : Addresses)
        for (const QUrl& Name :
             FNames.take(Address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)))
            FPictures.remove(Name);
}

void RichTextDocument::TakePictures(RichTextDocument& Other)
{
    // Replaces, rather than merges, whatever this document had kept.
    FPictures = std::move(Other.FPictures);
    FNames = std::move(Other.FNames);
}

void RichTextDocument::clear()
{
    FPictures.clear();
    FNames.clear();
    QTextDocument::clear();
}

QVariant RichTextDocument::loadResource(int Type, const QUrl& Name)
{
    if (Type == ImageResource)
        if (const auto Kept = FPictures.constFind(Name); Kept != FPictures.cend())
            return *Kept;
    // Without a loader every resource is an empty QVariant; style sheets and pages are returned as
    // they came and never stored.
    QVariant Result = FLoader ? FLoader(Type, Name) : QVariant();
    if (Type != ImageResource)
        return Result;
    const bool Usable =
        (Result.userType() == QMetaType::QImage && !Result.value<QImage>().isNull()) ||
        (Result.userType() == QMetaType::QPixmap && !Result.value<QPixmap>().isNull());
    // A null image, a null pixmap or any other type becomes the sign, and the sign itself is
    // stored.
    if (!Usable)
        Result = MissingPicture();
    Keep(Name, Result);
    return Result;
}
