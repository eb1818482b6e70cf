#pragma once

#include <QTextDocument>
#include <functional>

// A document that loads resources only through the loader it is given. The stock document
// falls back to reading any local file an address names when its owner declines, which would
// let received HTML read arbitrary files (or a device that never ends); without a loader this
// one loads nothing.
class RichTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    using TLoader = std::function<QVariant(int Type, const QUrl& Name)>;

    explicit RichTextDocument(QObject* Parent = nullptr, TLoader Loader = {});

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    TLoader FLoader;
};
