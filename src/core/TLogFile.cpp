/*
 * Writes Qt's messages to a size-limited log file with numbered older copies, and still passes
 * them to the handler that was installed before. Install registers the static Handle as Qt's
 * message handler and records this object in Current. Handle masks secrets and calls Write, which
 * formats one line and appends it under FMutex, rotating first when the file would grow past
 * FMaxBytes. The destructor restores the earlier handler.
 */
#include "TLogFile.h"

#include "DebugOutput.h"

#include <QDateTime>
#include <QDir>
#include <atomic>

namespace {

// Atomic because Handle can run on any thread that logs.
std::atomic<TLogFile*> Current{nullptr};

// A message raised while a line is written (a full disk makes QFile complain) would come back
// into the handler and wait on the lock it already holds.
thread_local bool Writing = false;

char LevelLetter(QtMsgType Type)
{
    switch (Type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'C';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

} // namespace

TLogFile::TLogFile(const QString& Folder, qint64 MaxBytes, int KeptFiles)
    : FFolder(QDir::fromNativeSeparators(Folder)), FMaxBytes(MaxBytes),
      FKeptFiles(qMax(1, KeptFiles))
{
    // Ending the folder in '/' lets file names be appended directly.
    if (!FFolder.endsWith(QLatin1Char('/')))
        FFolder += QLatin1Char('/');
}

TLogFile::~TLogFile()
{
    if (FInstalled) {
        qInstallMessageHandler(FPrevious);
        Current = nullptr;
    }
}

QString TLogFile::Numbered(int Number) const
{
    // Number 0 is the live file; with three kept files the names are the file itself, ".1" and
    // ".2".
    return Number == 0 ? FilePath() : FilePath() + QLatin1Char('.') + QString::number(Number);
}

bool TLogFile::OpenForAppend()
{
    if (FFile.isOpen())
        return true;
    QDir().mkpath(FFolder);
    FFile.setFileName(FilePath());
    return FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void TLogFile::Rotate()
{
    FFile.close();
    // With FKeptFiles 3, ".2" is deleted, ".1" becomes ".2" and the live file becomes ".1"; the
    // next OpenForAppend starts a new file. With 1, the live file is simply removed.
    QFile::remove(Numbered(FKeptFiles - 1));
    for (int Number = FKeptFiles - 2; Number >= 0; --Number)
        QFile::rename(Numbered(Number), Numbered(Number + 1));
}

void TLogFile::Write(QtMsgType Type, const char* Category, const QString& Text)
{
    QString Line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    Line += QLatin1Char(' ');
    Line += QLatin1Char(LevelLetter(Type));
    Line += QLatin1Char(' ');
    Line += QString::fromLatin1(Category ? Category : "default") + QStringLiteral(": ");
    // Continuation lines are indented so every entry still starts with its time.
    Line += MaskSecrets(Text).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    const QByteArray Bytes = Line.toUtf8() + '\n';

    const QMutexLocker Lock(&FMutex);
    // An empty file is never rotated, so a single line longer than FMaxBytes is still written.
    if (OpenForAppend() && FFile.size() > 0 && FFile.size() + Bytes.size() > FMaxBytes)
        Rotate();
    if (!OpenForAppend())
        return;
    FFile.write(Bytes);
    // Flushing after each line puts it on disk before the next message arrives.
    FFile.flush();
}

void TLogFile::Install()
{
    if (FInstalled)
        return;
    FInstalled = true;
    // Current is set before the handler is installed, so the first message routed to Handle finds
    // this object.
    Current = this;
    FPrevious = qInstallMessageHandler(&TLogFile::Handle);
}

void TLogFile::Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    TLogFile* Log = Current;
    if (!Log)
        return;
    const QString Masked = MaskSecrets(Text);
    // A message raised inside Write skips the file and goes only to the earlier handler.
    if (!Writing) {
        Writing = true;
        Log->Write(Type, Context.category, Masked);
        Writing = false;
    }
    if (Log->FPrevious)
        Log->FPrevious(Type, Context, Masked);
}
