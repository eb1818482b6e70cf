/*
 * Implements expert photo and card transfers over one passive-mode FTP client built from the
 * server settings, plus the HTTP addresses photos are read back from. UploadPhoto keeps a fixed
 * order: a local size check, removal of a stored photo with another name, a size query that both
 * tests the server and finds whether a card exists, the card if missing, then the photo. Any
 * failure returns at once with the error in the result. DeleteIfPresent serves both deletion paths
 * and counts a missing file as success.
 */
#include "ui/backoffice/TExpertFiles.h"

#include "transfer/TFtpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString CardTemplate = QStringLiteral(
    "<html><head><a id=\"roomurl\" target=\"_blank\" href=\"%1\"><img id=\"exp\" border=\"0\" "
    "src=\"[#img*]\" width=\"128\" height=\"128\"></a></head></html>");

} // namespace

QString TExpertFileServer::PhotoUrl(const QString& Name) const
{
    QUrl Url;
    Url.setScheme(QStringLiteral("http"));
    Url.setHost(Host);
    if (WebPort != 80)
        Url.setPort(WebPort);
    Url.setPath(QStringLiteral("/expert/") +
                (Name.isEmpty() ? QStringLiteral("expert.jpg") : Name));
    return Url.toString(QUrl::FullyEncoded);
}

TExpertFiles::TExpertFiles(TExpertFileServer Server)
    : FServer(std::move(Server)),
      FFtp(std::make_unique<TFtpClient>(FServer.Host, FServer.Port, FServer.User, FServer.Password))
{
    FFtp->SetPassive(true);
}

TExpertFiles::~TExpertFiles() = default;

QString TExpertFiles::CardHtml(const QString& OperID, const QString& PhotoName,
                               const QString& SiteHost)
{
    QUrl Page;
    Page.setScheme(QStringLiteral("http"));
    Page.setHost(SiteHost);
    Page.setPath(QStringLiteral("/hudong.asp"));
    // OperID is percent-encoded so characters like '&' or '=' cannot add query parameters.
    Page.setQuery(QStringLiteral("pid=") + QString::fromLatin1(QUrl::toPercentEncoding(OperID)));
    // arg runs before the photo name is put in, so a '%' in that name is never treated as a
    // placeholder; both values are HTML-escaped for their attributes.
    QString Html = CardTemplate.arg(Page.toString(QUrl::FullyEncoded).toHtmlEscaped());
    return Html.replace(QStringLiteral("[#img*]"), PhotoName.toHtmlEscaped());
}

bool TExpertFiles::DeleteIfPresent(const QString& Name, QString* Error)
{
    QString SizeError;
    // No size with an empty error means the file is absent, which counts as deleted; a non-empty
    // error means the server failed.
    if (!FFtp->FileSize(Folder, Name, &SizeError)) {
        if (Error)
            *Error = SizeError;
        return SizeError.isEmpty();
    }
    return FFtp->DeleteFile(Folder, Name, Error);
}

TExpertFiles::TUploadResult TExpertFiles::UploadPhoto(int No, const QString& OperID,
                                                      const QString& StoredPhoto,
                                                      const QString& LocalFile)
{
    TUploadResult R;
    const QFileInfo Info(LocalFile);
    const QString Suffix = Info.suffix();
    // Example: No 42 with "a.JPG" gives "42.JPG"; a file without suffix gives "42".
    R.Name = QString::number(No) + (Suffix.isEmpty() ? QString() : QLatin1Char('.') + Suffix);
    // The size is checked before any network call, so an oversized file causes no server traffic.
    if (Info.size() > MaxPhotoBytes) {
        R.Result = TUpload::TooLarge;
        return R;
    }
    // A stored photo of the same name is not deleted first.
    if (!StoredPhoto.isEmpty() && StoredPhoto != R.Name && !DeleteIfPresent(StoredPhoto, &R.Error))
        return R;
    QString SizeError;
    const bool HasCard = FFtp->FileSize(Folder, CardName(OperID), &SizeError).has_value();
    // A failed query means the card's existence is unknown, so the upload stops here.
    if (!SizeError.isEmpty()) {
        R.Error = SizeError;
        return R;
    }
    if (!HasCard) {
        // Written to a private folder of its own: the program's folder may not be writable.
        QTemporaryDir Dir;
        QFile Card(Dir.filePath(CardName(OperID)));
        if (!Dir.isValid() || !Card.open(QIODevice::WriteOnly)) {
            R.Error = QStringLiteral("cannot write the card");
            return R;
        }
        Card.write(CardHtml(OperID, R.Name, FServer.SiteHost).toUtf8());
        // Closed before the upload so the written bytes are on disk.
        Card.close();
        if (!FFtp->StoreFile(Card.fileName(), Folder, CardName(OperID), {}, &R.Error))
            return R;
    }
    if (!FFtp->StoreFile(LocalFile, Folder, R.Name, {}, &R.Error))
        return R;
    R.Result = TUpload::Stored;
    return R;
}

bool TExpertFiles::DeleteFiles(const QString& Photo, const QString& OperID, QString* Error,
                               QStringList* Left)
{
    bool Ok = true;
    // Both names are tried even when the first fails; an empty photo name is skipped, and each
    // name that could not be removed goes to Left.
    for (const QString& Name : {Photo, CardName(OperID)}) {
        if (Name.isEmpty() || DeleteIfPresent(Name, Error))
            continue;
        Ok = false;
        if (Left)
            *Left << Name;
    }
    return Ok;
}

bool TExpertFiles::Reachable(QString* Error)
{
    // Asking for a size logs in and changes to the folder; a missing file is no failure.
    QString SizeError;
    // The size itself is ignored; only whether an error came back matters.
    FFtp->FileSize(Folder, QStringLiteral("expert.jpg"), &SizeError);
    if (Error)
        *Error = SizeError;
    return SizeError.isEmpty();
}
