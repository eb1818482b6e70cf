#pragma once

#include "platform/htmlview/HtmlView.h"

#include "core/TContentLimits.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <deque>
#include <vector>

class QNetworkAccessManager;
class RichTextDocument;
class QNetworkReply;

// The view of every chat-like area: a rich-text document, light enough to keep many rooms
// open all day. It runs no script and loads no page from the network; pictures come from the
// program's own folders or, asynchronously and size-capped, from the image web roots that
// RemoteImagePolicy allows. A remote picture is asked for by its address without query and
// fragment, once however many names it is given, and decoded off the GUI thread at the size it
// is shown (PictureShownSide). Links open in the user's browser, never inside the program.
//
// Writes are gathered and appended together when control returns to the event loop, so a burst
// (a room's history replayed on entry) is laid out once. Every other operation first appends
// what is pending. Each write is one entry; a view keeps at most MaxEntries() of them, older
// ones dropping off the top together with what was kept for their pictures. Decoded pictures are
// charged to the program's picture budget (PictureMemory.h) and given back when no entry shows
// them any more.
class RichHtmlView : public QTextBrowser, public HtmlView
{
    Q_OBJECT

public:
    explicit RichHtmlView(QWidget* Parent = nullptr);
    ~RichHtmlView() override;

    QWidget* Widget() override { return this; }

    void Navigate(const QString& Url) override;
    QString Url() const override { return FUrl; }
    void WriteHtml(const QString& Html) override;
    void Clear() override;
    QString DocumentHtml() const override;

    void SetScrollBar(bool Visible) override;
    void SetBodyBorder(const QString& Value) override;
    void SetBodyMargin(const QString& Value) override;
    void SetBodyMarginBottom(const QString& Value) override;
    void SetBodyBgColor(const QString& Value) override;

    void SetElementSrc(const QString& ID, const QString& Src) override;
    void SetElementWidth(const QString& ID, const QString& Value) override;
    void SetElementHeight(const QString& ID, const QString& Value) override;
    void SetElementValue(const QString& ID, const QString& Value) override;
    void RequestActiveElementHref(std::function<void(const QString&)> Done) override;

    void ScrollToEnd() override;

    void SetSilent(bool Silent) override { FSilent = Silent; }
    bool Silent() const override { return FSilent; }

    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    bool CanGoBack() const override { return FHistoryPos > 0; }
    bool CanGoForward() const override { return FHistoryPos + 1 < FHistory.size(); }

    // Appends everything written so far, and makes the picture changes asked for, now instead
    // of at the next turn of the event loop.
    void FlushWrites();

    // Entries kept (0: no limit); applies from the next write.
    void SetMaxEntries(int Count) { FMaxEntries = Count; }
    int MaxEntries() const { return FMaxEntries; }
    int EntryCount() const { return int(FEntries.size()); }

    // Builds the document again from what it shows. The document keeps every format it ever
    // held, one per picture address, so a view that sheds entries all day grows until rebuilt.
    // A shed rebuilds it once it holds more than this many formats per kept entry.
    static constexpr int FormatsPerEntryBound = 4;
    // Laid out at once: the GUI thread is held for as long as laying out all kept entries
    // takes (hundreds of ms for thousands of them).
    void CompactDocument();
    // Copied and laid out a slice per turn of the event loop, none much over SliceMs, while
    // the view keeps showing what it showed before; what is written meanwhile waits and is
    // appended after.
    // A shed rebuilds this way. FlushWrites() and DocumentHtml() finish the layout at once.
    static constexpr int SliceMs = 20;
    void CompactDocumentInSlices();
    bool IsLayingOut() const { return FFresh || FLayingOut; }

    // Pictures fetched from the network so far; lets tests see what was asked for.
    int RemoteRequestCount() const { return FRemoteRequests; }

Q_SIGNALS:
    // A remote picture arrived and is shown.
    void RemoteImageLoaded(const QUrl& Url);
    // A remote picture could not be had (error, too large, not a picture); it stays missing.
    void RemoteImageFailed(const QUrl& Url);

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    QVariant LoadResource(int Type, const QUrl& Name);
    // What a view must find again in a written entry without walking the whole document: a
    // picture arriving or changing touches the few entries that hold it.
    struct TEntry
    {
        int Blocks = 0;
        QStringList Anchors;  // element IDs of its pictures
        QList<QUrl> Pictures; // addresses of its pictures, as fetched
    };

    void OnAnchorClicked(const QUrl& Link);
    void ShowPage(const QString& Url);
    void QueueFlush();
    void FlushWhenLaidOut();
    void AppendPending();
    void StartRebuild();
    void CopySlice(bool All);
    void ShowRebuilt(bool DeleteOldNow);
    void LayOutSlice();
    void FinishLayingOut();
    void ScrollToBottomNow();
    void ApplyRootFrame();
    QVariant LoadLocalImage(const QString& Path, const QUrl& Key);
    void FetchRemoteImage(const QUrl& Url);
    void OnRemoteImageFinished(QNetworkReply* Reply);
    void OnRemoteImageDecoded(const QUrl& Url, QImage Image, int Generation, const QString& Why);
    void RefreshImages(const QUrl& Url, const QImage& Image);
    void AppendEntry(QTextCursor& Cursor, QTextDocument& Parsed, const QString& Html);
    void DropOldEntries(QTextCursor& Cursor);
    // Counts the entries showing each picture; Unused gets those no entry shows any more.
    void CountUses(const QList<QUrl>& Pictures, int Delta, QSet<QUrl>* Unused = nullptr);
    void ForgetPictures(const QSet<QUrl>& Unused);
    void ForgetContent();
    QImage ShowablePicture(const QImage& Image, const QUrl& Key);
    using TImageChange = std::function<void(QTextImageFormat&)>;
    void ChangeImageFormats(const QString& ID, TImageChange Change);
    void ApplyImageChange(QTextCursor& Cursor, const QString& ID, const TImageChange& Change);
    void ForEachPictureBlock(const std::function<bool(const TEntry&)>& Holds,
                             const std::function<void(int First, int End, TEntry*)>& Visit);

    QString FUrl = QStringLiteral("about:blank");
    QStringList FHistory;
    qsizetype FHistoryPos = -1;
    QStringList FPending;
    bool FFlushQueued = false;
    bool FScrollPending = false;
    bool FSilent = false;
    QString FLastHref;
    int FBodyMargin = -1; // -1: the engine's default
    int FBodyMarginBottom = -1;
    QNetworkAccessManager* FNetwork = nullptr;
    QSet<QUrl> FRequested;               // remote pictures asked for, by address without query
    QHash<QUrl, QImage> FRemotePictures; // and those that came, as shown
    QHash<QNetworkReply*, QUrl> FReplies;
    int FGeneration = 0; // grows when the content is emptied; late pictures of old content go
    int FRemoteRequests = 0;
    int FMaxEntries = TContentLimits().MaxViewEntries;
    QList<std::pair<QString, TImageChange>> FImageChanges; // applied at the next flush
    std::deque<TEntry> FEntries;                           // oldest first
    int FEntriesStart = 0; // block number of the first entry (a page may precede them)
    qint64 FPictureBytes = 0;
    QHash<QUrl, qint64> FCharges;  // of FPictureBytes, by picture address without query
    QHash<QUrl, int> FPictureUses; // entries showing each picture, by address without query
    qsizetype FCompactFormats = 0; // formats of the document as last rebuilt
    // A document being rebuilt: the copy so far, the blocks of the shown one copied, and the
    // ends of the pieces it is copied by.
    RichTextDocument* FFresh = nullptr;
    int FCopiedBlocks = 0;
    std::vector<int> FCopyEnds;
    // A rebuilt document being laid out in slices: blocks laid out so far, and where the
    // reader was, to be shown again when it is done.
    bool FLayingOut = false;
    int FLaidOutBlocks = 0;
    bool FLayOutAtEnd = false;
    int FLayOutValue = 0;
    QList<std::pair<QUrl, QImage>> FLateRefreshes; // pictures that came meanwhile
};
