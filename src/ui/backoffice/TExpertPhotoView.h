#pragma once

#include <QLabel>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// An expert's photo, 128 by 128: the bytes at the address are decoded as a picture and shown
// as one, nothing else; an address that gives no picture leaves the box empty. No context
// menu.
class TExpertPhotoView : public QLabel
{
    Q_OBJECT

public:
    static constexpr qint64 MaxBytes = 2 * 1024 * 1024;

    explicit TExpertPhotoView(QWidget* Parent = nullptr);

    void ShowPhoto(const QString& Url);
    QString Url() const { return FUrl; }
    bool HasPicture() const;

Q_SIGNALS:
    void Shown();

private:
    QNetworkAccessManager* FNet = nullptr;
    QPointer<QNetworkReply> FReply;
    QString FUrl;
};
