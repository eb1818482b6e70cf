/*
 * Wraps libcurl's easy interface for three one-shot FTP calls: storing a local file, asking a
 * file's size and deleting a file. Each public call builds its address with MakeUrl, makes a fresh
 * easy handle owned by a unique_ptr that cleans it up, sets options, performs once, and turns
 * curl's error buffer or code text into Error. StoreFile sets up its own handle with the upload
 * source and the MKD list, while FileSize and DeleteFile share Prepare. The constructor runs the
 * process-wide curl setup once, before any handle is made.
 */
#include "TFtpClient.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

struct CurlEasyFree
{
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};
struct CurlListFree
{
    void operator()(curl_slist* List) const { curl_slist_free_all(List); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl calls this for each chunk of the body; 0 at end of file ends the upload, and a QFile read
// error aborts the transfer rather than sending a short file.
size_t ReadFromFile(char* Buffer, size_t Size, size_t Count, void* File)
{
    const qint64 n = static_cast<QFile*>(File)->read(Buffer, static_cast<qint64>(Size * Count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// Only the upload counts are passed on. curl aborts on any nonzero return, so a handler returning
// false stops the transfer, and an empty handler lets it run.
int ReportProgress(void* Handler, curl_off_t, curl_off_t, curl_off_t UpTotal, curl_off_t UpNow)
{
    const auto& progress = *static_cast<TFtpClient::TProgressHandler*>(Handler);
    return !progress || progress(UpNow, UpTotal) ? 0 : 1;
}

// curl_slist_append returns the list head, or null on failure with the old list left intact; on
// success the owner is repointed without freeing, and on failure the old list stays owned.
bool Append(CurlList& List, const QByteArray& Line)
{
    curl_slist* grown = curl_slist_append(List.get(), Line.constData());
    if (!grown)
        return false;
    (void)List.release();
    List.reset(grown);
    return true;
}

// FTP commands end at a line break, so a control character in a path or command text could end a
// command early; such texts are refused.
bool HasControlCharacter(const QString& Text)
{
    for (const QChar c : Text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// MKDs run in the given order, so a parent must come before its child, as in {share, own}; one
// refused folder fails the whole list before anything is sent.
bool MakeDirCommands(const QStringList& Dirs, CurlList& Commands)
{
    for (const QString& dir : Dirs) {
        // The leading "*" lets the transfer go on when the folder exists already.
        if (HasControlCharacter(dir) || !Append(Commands, "*MKD " + dir.toUtf8()))
            return false;
    }
    return true;
}

// The size is declared up front so the progress handler gets a total; Progress must stay valid
// until perform returns.
void SetUploadSource(CURL* Handle, QFile& File, TFtpClient::TProgressHandler* Progress)
{
    curl_easy_setopt(Handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(Handle, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(Handle, CURLOPT_READDATA, &File);
    curl_easy_setopt(Handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(File.size()));
    curl_easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(Handle, CURLOPT_XFERINFODATA, Progress);
}

// A dead server or a stalled transfer must end the attempt rather than hold it forever.
void SetTimeouts(CURL* Handle)
{
    // curl must not use signals for its timeouts when handles run on worker threads.
    curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(Handle, CURLOPT_ACCEPTTIMEOUT_MS, 30000L);
    curl_easy_setopt(Handle, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
    // Less than 1 byte a second for 120 seconds in a row counts as stalled.
    curl_easy_setopt(Handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(Handle, CURLOPT_LOW_SPEED_TIME, 120L);
}

} // namespace

TFtpClient::TFtpClient(const QString& Host, int Port, const QString& UserName,
                       const QString& UserPwd)
    : FHost(Host), FPort(Port), FUserName(UserName), FUserPwd(UserPwd)
{
    InitCurlOnce();
}

// Credentials never go into the address: they are handed to curl on their own, so no error
// text or trace built from the address can show them.
QByteArray TFtpClient::MakeUrl(const QString& RemotePath) const
{
    QUrl server;
    server.setScheme(QStringLiteral("ftp"));
    server.setHost(FHost, QUrl::StrictMode);
    server.setPort(FPort);
    // An empty host, a host QUrl rejects in strict mode, or a control character in the path gives
    // an empty address, which every caller treats as unusable.
    if (FHost.isEmpty() || !server.isValid() || HasControlCharacter(RemotePath))
        return {};
    // With one CWD per transfer the folder part is sent as it is; a leading "%2F" keeps an
    // absolute folder absolute instead of relative to the home folder.
    QByteArray path = QUrl::toPercentEncoding(RemotePath, "/");
    if (path.startsWith('/'))
        path.replace(0, 1, "%2F");
    return server.toEncoded() + '/' + path;
}

bool TFtpClient::StoreFile(const QString& LocalFile, const QString& RemoteDir,
                           const QString& RemoteName, const QStringList& MakeDirs,
                           QString* Error)
{
    const auto Fail = [Error](const QString& Text) {
        if (Error)
            *Error = Text;
        return false;
    };
    QFile file(LocalFile);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(LocalFile, file.errorString()));
    // The two are joined with no separator, so RemoteDir needs its trailing slash.
    const QByteArray url = MakeUrl(RemoteDir + RemoteName);
    CurlEasy curl(curl_easy_init());
    CurlList quote;
    if (url.isEmpty() || !curl || !MakeDirCommands(MakeDirs, quote))
        return Fail(QStringLiteral("unusable server address or remote path"));
    // Stays empty when curl leaves no detailed message, and then the generic text for the code is
    // used.
    char error[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    // curl copies the texts it is given; only the buffers, the list and the file must live on.
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, FUserName.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, FUserPwd.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Null keeps passive mode; "-" asks for active mode on the default address.
    curl_easy_setopt(h, CURLOPT_FTPPORT, FPassive ? nullptr : "-");
    curl_easy_setopt(h, CURLOPT_QUOTE, quote.get());
    SetUploadSource(h, file, &FProgress);
    SetTimeouts(h);
    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return true;
    return Fail(QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed());
}

bool TFtpClient::Prepare(void* Handle, const QByteArray& Url, char* ErrorBuffer) const
{
    CURL* h = static_cast<CURL*>(Handle);
    if (Url.isEmpty() || !h)
        return false;
    curl_easy_setopt(h, CURLOPT_URL, Url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, FUserName.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, FUserPwd.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_FTPPORT, FPassive ? nullptr : "-");
    // No body: the file is only queried, not fetched.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    SetTimeouts(h);
    return true;
}

std::optional<qint64> TFtpClient::FileSize(const QString& RemoteDir, const QString& RemoteName,
                                           QString* Error)
{
    if (Error)
        Error->clear();
    CurlEasy curl(curl_easy_init());
    char error[CURL_ERROR_SIZE] = {};
    if (!Prepare(curl.get(), MakeUrl(RemoteDir + RemoteName), error)) {
        if (Error)
            *Error = QStringLiteral("unusable server address or remote path");
        return std::nullopt;
    }
    const CURLcode rc = curl_easy_perform(curl.get());
    // The server has no such file: nothing is returned and Error stays clear.
    if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE)
        return std::nullopt;
    curl_off_t Size = -1;
    // A successful query can still leave the size unknown (-1), which also gives nothing, with no
    // error text.
    if (rc == CURLE_OK &&
        curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Size) == CURLE_OK &&
        Size >= 0)
        return qint64(Size);
    if (Error && rc != CURLE_OK)
        *Error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed();
    return std::nullopt;
}

bool TFtpClient::DeleteFile(const QString& RemoteDir, const QString& RemoteName, QString* Error)
{
    CurlEasy curl(curl_easy_init());
    CurlList quote;
    char error[CURL_ERROR_SIZE] = {};
    // The name goes into a raw DELE after the change to RemoteDir, so a slash is refused too: the
    // file must sit directly in that folder. Prepare runs only once the name has passed.
    const bool Usable = !HasControlCharacter(RemoteName) && !RemoteName.contains(QLatin1Char('/')) &&
                        Append(quote, "DELE " + RemoteName.toUtf8()) &&
                        Prepare(curl.get(), MakeUrl(RemoteDir), error);
    if (!Usable) {
        if (Error)
            *Error = QStringLiteral("unusable server address or remote path");
        return false;
    }
    // The DELE runs after the change to the folder; with no body nothing else is transferred.
    curl_easy_setopt(curl.get(), CURLOPT_POSTQUOTE, quote.get());
    const CURLcode rc = curl_easy_perform(curl.get());
    if (rc == CURLE_OK)
        return true;
    if (Error)
        *Error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed();
    return false;
}
