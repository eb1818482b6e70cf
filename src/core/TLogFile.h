#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// The log a support desk asks for: one text file in the user's log folder, renamed to
// quillon.log.1 (and so on) when it grows past MaxBytes, keeping KeptFiles files in all so the
// folder never outgrows a few megabytes. Every line is passed through MaskSecrets first.
// Writing is thread-safe; a file that cannot be opened leaves only the standard-error copy.
class TLogFile
{
public:
    static constexpr qint64 DefaultMaxBytes = 2 * 1024 * 1024;
    static constexpr int DefaultKeptFiles = 4;

    explicit TLogFile(const QString& Folder, qint64 MaxBytes = DefaultMaxBytes,
                      int KeptFiles = DefaultKeptFiles);
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    QString FilePath() const { return FFolder + QStringLiteral("quillon.log"); }

    void Write(QtMsgType Type, const char* Category, const QString& Text);

    // Sends every message of the process (every logging area, Qt's own warnings) to this log
    // and then, masked as well, to the handler that was in place (standard error), until this
    // object is destroyed.
    void Install();

private:
    static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Text);
    bool OpenForAppend();
    void Rotate();
    QString Numbered(int Number) const;

    QString FFolder;
    qint64 FMaxBytes;
    int FKeptFiles;
    QMutex FMutex;
    QFile FFile;
    bool FInstalled = false;
    QtMessageHandler FPrevious = nullptr;
};
