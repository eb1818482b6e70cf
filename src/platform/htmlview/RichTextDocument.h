#pragma once

#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <functional>

// A document that loads resources only through the loader it is given. The stock document
// falls back to reading any local file an address names when its owner declines, and so does
// the engine's picture handler when a picture comes back empty: received HTML could read
// arbitrary files, or block on a device or a pipe that never ends. Here a picture the loader
// does not give is the missing-picture sign, and no style sheet or page is ever read; without
// a loader nothing is loaded at all. Whatever a picture address gave is kept, so it is asked for
// once, until the document is cleared or the owner forgets it: the stock resource store only
// grows, which a view that sheds its oldest entries all day cannot afford.
class RichTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    using TLoader = std::function<QVariant(int Type, const QUrl& Name)>;

    explicit RichTextDocument(QObject* Parent = nullptr, TLoader Loader = {});

    // The small sign shown for a picture that is not loaded.
    static QImage MissingPicture();
    static bool IsMissingPicture(const QImage& Image);

    // Shows Image for the picture address Name from now on.
    void SetPicture(const QUrl& Name, const QImage& Image);
    // Drops what was kept for the given addresses, whatever query or fragment they were shown
    // with; they are asked for again if shown again.
    void ForgetPictures(const QList<QUrl>& Addresses);
    qsizetype KeptPictureCount() const { return FPictures.size(); }
    // Takes over what Other kept, as a document rebuilt from it shows the same pictures.
    void TakePictures(RichTextDocument& Other);

    void clear() override;

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    TLoader FLoader;
    void Keep(const QUrl& Name, const QVariant& Picture);

    QHash<QUrl, QVariant> FPictures;
    QHash<QUrl, QList<QUrl>> FNames; // of FPictures, by address without query and fragment
};
