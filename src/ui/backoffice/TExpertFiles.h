#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TFtpClient;

// Where expert photos and cards live: the "expert" folder of the back-office FTP account on
// the message server's host, read back over HTTP from the same host.
struct TExpertFileServer
{
    QString Host; // the message server's host
    int Port = 21;
    QString User;
    QString Password;
    QString SiteHost; // the service's web site, which the card links to
    int WebPort = 80; // where Host serves the photos over HTTP

    // "http://Host/expert/Name"; "expert.jpg" there for a record without a photo.
    QString PhotoUrl(const QString& Name) const;
};

// The photo and card files of expert records. Each call connects on its own and leaves no
// connection behind. Blocking.
class TExpertFiles
{
public:
    static constexpr qint64 MaxPhotoBytes = 204800;
    static inline const QString Folder = QStringLiteral("expert/");

    explicit TExpertFiles(TExpertFileServer Server);
    ~TExpertFiles();

    enum class TUpload
    {
        Stored,
        TooLarge, // nothing was sent
        Failed
    };
    struct TUploadResult
    {
        TUpload Result = TUpload::Failed;
        QString Name; // No and the file's extension
        QString Error;
    };
    // Stores LocalFile as the record's photo. A stored photo of another name is deleted first;
    // the card is written only when the server has none for the account.
    TUploadResult UploadPhoto(int No, const QString& OperID, const QString& StoredPhoto,
                              const QString& LocalFile);
    // Deletes the record's photo and card where the server has them; false when the server
    // could not be reached or refused, with the names still there added to Left.
    bool DeleteFiles(const QString& Photo, const QString& OperID, QString* Error,
                     QStringList* Left = nullptr);
    // Whether the server lets us in and shows the folder; the reason in Error when not.
    bool Reachable(QString* Error);

    // The one-line card: a link to the expert's page wrapping the photo.
    static QString CardHtml(const QString& OperID, const QString& PhotoName,
                            const QString& SiteHost);
    static QString CardName(const QString& OperID) { return OperID + QStringLiteral(".html"); }

private:
    bool DeleteIfPresent(const QString& Name, QString* Error);

    TExpertFileServer FServer;
    std::unique_ptr<TFtpClient> FFtp;
};
