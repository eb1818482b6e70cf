#pragma once

#include <QImage>
#include <QTextDocument>
#include <functional>

// A document that loads resources only through the loader it is given. The stock document
// falls back to reading any local file an address names when its owner declines, and so does
// the engine's picture handler when a picture comes back empty: received HTML could read
// arbitrary files, or block on a device or a pipe that never ends. Here a picture the loader
// does not give is the missing-picture sign, and no style sheet or page is ever read; without
// a loader nothing is loaded at all. Whatever a picture address gave is kept until the document
// is cleared, so it is asked for once.
class RichTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    using TLoader = std::function<QVariant(int Type, const QUrl& Name)>;

    explicit RichTextDocument(QObject* Parent = nullptr, TLoader Loader = {});

    // The small sign shown for a picture that is not loaded.
    static QImage MissingPicture();
    static bool IsMissingPicture(const QImage& Image);

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    TLoader FLoader;
};
