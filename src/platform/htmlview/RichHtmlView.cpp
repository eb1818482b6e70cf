#include "platform/htmlview/RichHtmlView.h"

#include "core/DebugOutput.h"
#include "core/OneShotJob.h"
#include "platform/htmlview/ExternalLinks.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/PictureMemory.h"
#include "platform/htmlview/RichTextDocument.h"
#include "platform/htmlview/RichTextHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QThreadPool>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace {

constexpr int RemoteImageTimeoutMs = 30000;
constexpr qint64 MaxPageBytes = 4 * 1024 * 1024;
// Blocks a rebuilt document is laid out by between looks at the clock: a few entries.
constexpr int BlocksPerLayoutStep = 16;
// Entries a document is rebuilt by between looks at the clock.
constexpr int EntriesPerCopyStep = 32;

bool IsWebScheme(const QUrl& Url)
{
    const QString Scheme = Url.scheme().toLower();
    return Scheme == QLatin1String("http") || Scheme == QLatin1String("https");
}

// A local page address: a path, or a file: URL.
QString LocalPath(const QString& Url)
{
    const QUrl Parsed(Url);
    if (Parsed.isLocalFile())
        return Parsed.toLocalFile();
    if (Parsed.scheme().isEmpty() || Url.startsWith(u'/'))
        return Url;
    return {};
}

// A CSS length such as "0px" or "8" in whole pixels; -1 when it is none.
int PixelValue(const QString& Value)
{
    QString Digits = Value.trimmed();
    if (Digits.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        Digits.chop(2);
    bool Ok = false;
    const int Pixels = Digits.toInt(&Ok);
    return Ok && Pixels >= 0 ? Pixels : -1;
}

// The picture at the size it is shown: a larger one is decoded scaled down, which for JPEG
// never builds the full image at all.
QImage DecodeImage(QIODevice* Device)
{
    QImageReader Reader(Device);
    const QSize Size = Reader.size();
    if (Size.isValid() && qint64(Size.width()) * Size.height() > MaxImagePixels)
        return {};
    if (Size.isValid() && (Size.width() > PictureShownSide || Size.height() > PictureShownSide))
        Reader.setScaledSize(Size.scaled(PictureShownSide, PictureShownSide, Qt::KeepAspectRatio)
                                 .expandedTo({1, 1}));
    return Reader.read();
}

QImage DecodeBytes(QByteArray Bytes)
{
    QBuffer Buffer(&Bytes);
    return Buffer.open(QIODevice::ReadOnly) ? DecodeImage(&Buffer) : QImage();
}

// One thread decodes the pictures of every view in turn: a flood of large pictures then holds
// at most one of them being decoded, and the GUI thread none.
QThreadPool& DecodePool()
{
    static QThreadPool Pool;
    Pool.setMaxThreadCount(1);
    return Pool;
}

// The address a picture is fetched and kept under: query and fragment only name it again.
QUrl PictureKey(const QUrl& Url)
{
    return Url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

using TImageVisit = std::function<void(int Position, int Length, QTextImageFormat)>;

// Calls Visit for every picture of the blocks First to End (excluded; -1 for all that follow)
// with its position.
void ForEachImage(QTextDocument* Doc, int First, int End, const TImageVisit& Visit)
{
    for (QTextBlock Block = Doc->findBlockByNumber(First);
         Block.isValid() && (End < 0 || Block.blockNumber() < End); Block = Block.next()) {
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            const QTextCharFormat Format = Fragment.charFormat();
            if (Format.isImageFormat())
                Visit(Fragment.position(), Fragment.length(), Format.toImageFormat());
        }
    }
}

// Qt keeps every character format a document ever held and finds an equal one through a
// hash that ignores the element IDs of pictures: thousands of waiting pictures differing only
// in their IDs would share one hash and make every later insertion compare against all of
// them. The IDs are therefore also kept where the hash sees them.
constexpr int PictureIdProperty = QTextFormat::UserProperty + 1;

// Qt also reads every picture of HTML into a frame object, so that it could float. A view of
// thousands of entries with such a frame each scans and lays out all of them on every change;
// an inline picture is written again without one, as an inserted image is.
void PrepareEntryPictures(QTextDocument& Doc)
{
    struct TFound
    {
        int Position;
        QTextImageFormat Format;
    };
    QList<TFound> Found;
    ForEachImage(&Doc, 0, -1, [&](int Position, int Length, QTextImageFormat Format) {
        const auto* Frame = qobject_cast<QTextFrame*>(Doc.objectForFormat(Format));
        const bool Inline = Frame && Frame->frameFormat().position() == QTextFrameFormat::InFlow;
        if (Length != 1 || (!Inline && Format.anchorNames().isEmpty()))
            return;
        if (Inline)
            Format.setObjectIndex(-1);
        if (!Format.anchorNames().isEmpty())
            Format.setProperty(PictureIdProperty, Format.anchorNames().join(u' '));
        Found.append({Position, Format});
    });
    QTextCursor Cursor(&Doc);
    for (const TFound& Picture : std::as_const(Found)) {
        Cursor.setPosition(Picture.Position);
        Cursor.setPosition(Picture.Position + 1, QTextCursor::KeepAnchor);
        // Setting the format would keep the frame: the character is written anew.
        Cursor.insertText(QString(QChar::ObjectReplacementCharacter), Picture.Format);
    }
}

void IndexPictures(QTextDocument* Doc, int First, int End, QStringList& Anchors,
                   QList<QUrl>& Pictures)
{
    Anchors.clear();
    Pictures.clear();
    ForEachImage(Doc, First, End, [&](int, int, const QTextImageFormat& Format) {
        Anchors += Format.anchorNames();
        Pictures.append(PictureKey(QUrl(Format.name())));
    });
}

} // namespace

RichHtmlView::RichHtmlView(QWidget* Parent) : QTextBrowser(Parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDocument(new RichTextDocument(
        this, [this](int Type, const QUrl& Name) { return LoadResource(Type, Name); }));
    connect(this, &QTextBrowser::anchorClicked, this, &RichHtmlView::OnAnchorClicked);
}

RichHtmlView::~RichHtmlView()
{
    ReleasePictures(FPictureBytes);
}

void RichHtmlView::ForgetContent()
{
    // Emptying the document drops its cached pictures with it.
    document()->clear();
    ++FGeneration;
    FRequested.clear();
    FRemotePictures.clear();
    FCharges.clear();
    FCompactFormats = 0;
    delete std::exchange(FFresh, nullptr);
    if (FLayingOut) {
        FLayingOut = false;
        FLateRefreshes.clear();
        setUpdatesEnabled(true);
    }
    const auto Replies = FReplies.keys();
    for (QNetworkReply* Reply : Replies)
        Reply->abort();
    FEntries.clear();
    FPictureUses.clear();
    FEntriesStart = 0;
    FImageChanges.clear();
    ReleasePictures(FPictureBytes);
    FPictureBytes = 0;
}

void RichHtmlView::Navigate(const QString& Url)
{
    if (!DoBeforeNavigate(Url))
        return;
    FHistory.resize(FHistoryPos + 1);
    FHistory.append(Url);
    FHistoryPos = FHistory.size() - 1;
    ShowPage(Url);
    DoCommandStateChange(CmdForward, CanGoForward());
    DoCommandStateChange(CmdBack, CanGoBack());
}

void RichHtmlView::ShowPage(const QString& Url)
{
    FUrl = Url;
    FPending.clear();
    FScrollPending = false;
    DoProgressChange(0, 100);
    const QString Path = Url.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0
                             ? QString()
                             : LocalPath(Url);
    ForgetContent();
    document()->setBaseUrl(QUrl());
    if (!Path.isEmpty()) {
        QFile File(Path);
        if (File.open(QIODevice::ReadOnly) && File.size() <= MaxPageBytes) {
            document()->setBaseUrl(QUrl::fromLocalFile(Path));
            document()->setHtml(AdaptHtmlForRichText(DecodeHtmlPage(File.readAll())));
        } else {
            LogInfo(lcUi(), QStringLiteral("html view cannot show %1").arg(Path));
        }
    } else if (!Url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive)) {
        // Server pages belong in the web view; this one never fetches a page.
        LogInfo(lcUi(), QStringLiteral("rich html view does not load %1").arg(Url));
    }
    ApplyRootFrame();
    DoProgressChange(100, 100);
    DoDocumentComplete(Url);
}

void RichHtmlView::WriteHtml(const QString& Html)
{
    FPending.append(Html);
    QueueFlush();
}

void RichHtmlView::QueueFlush()
{
    if (FFlushQueued)
        return;
    FFlushQueued = true;
    QMetaObject::invokeMethod(this, &RichHtmlView::FlushWhenLaidOut, Qt::QueuedConnection);
}

void RichHtmlView::FlushWhenLaidOut()
{
    FFlushQueued = false;
    // An append would lay the rest of a rebuilt document out at once; its last slice flushes.
    if (!FFresh && !FLayingOut)
        FlushWrites();
}

void RichHtmlView::FlushWrites()
{
    FFlushQueued = false;
    FinishLayingOut();
    if (!FPending.isEmpty() || !FImageChanges.isEmpty())
        AppendPending();
    if (FScrollPending) {
        FScrollPending = false;
        ScrollToBottomNow();
    }
}

void RichHtmlView::AppendPending()
{
    // Entries that would drop off the top at once are never laid out.
    if (FMaxEntries > 0 && FPending.size() > FMaxEntries)
        FPending.erase(FPending.begin(), FPending.end() - FMaxEntries);
    RichTextDocument Parsed;
    QTextCursor Cursor(document());
    Cursor.beginEditBlock();
    for (const QString& Html : std::as_const(FPending))
        AppendEntry(Cursor, Parsed, Html);
    FPending.clear();
    for (const auto& [ID, Change] : std::as_const(FImageChanges))
        ApplyImageChange(Cursor, ID, Change);
    FImageChanges.clear();
    Cursor.endEditBlock();
    // One edit from the top to the new end would be laid out again as a whole; the top removed
    // on its own only moves what follows it up.
    DropOldEntries(Cursor);
}

void RichHtmlView::AppendEntry(QTextCursor& Cursor, QTextDocument& Parsed, const QString& Html)
{
    // Each written text becomes its own block(s): wrapped in a div, it can never continue the
    // line the previous write ended with, and the first block keeps its own format instead of
    // taking over the format of the block it is appended to. Parsed by a document without a
    // loader, so nothing is read while parsing.
    Parsed.setHtml(QStringLiteral("<div>") + AdaptHtmlForRichText(Html) + QStringLiteral("</div>"));
    PrepareEntryPictures(Parsed);
    const QTextBlock First = Parsed.begin();
    const bool Empty = FEntries.empty() && document()->isEmpty();
    if (FEntries.empty())
        FEntriesStart = Empty ? 0 : document()->blockCount();
    const int Before = Empty ? 0 : document()->blockCount();
    Cursor.movePosition(QTextCursor::End);
    if (Empty) {
        Cursor.setBlockFormat(First.blockFormat());
        Cursor.setBlockCharFormat(First.charFormat());
    } else {
        Cursor.insertBlock(First.blockFormat(), First.charFormat());
    }
    Cursor.insertFragment(QTextDocumentFragment(&Parsed));
    TEntry Entry;
    Entry.Blocks = document()->blockCount() - Before;
    IndexPictures(&Parsed, 0, -1, Entry.Anchors, Entry.Pictures);
    CountUses(Entry.Pictures, 1);
    FEntries.push_back(std::move(Entry));
}

void RichHtmlView::DropOldEntries(QTextCursor& Cursor)
{
    if (FMaxEntries <= 0 || int(FEntries.size()) <= FMaxEntries)
        return;
    // Removing text at the top moves everything below it up, so a full view sheds a tenth of
    // its entries at once instead of one per new entry.
    const int Keep = FMaxEntries - FMaxEntries / 10;
    int Blocks = 0;
    QSet<QUrl> Unused;
    while (int(FEntries.size()) > Keep) {
        Blocks += FEntries.front().Blocks;
        CountUses(FEntries.front().Pictures, -1, &Unused);
        FEntries.pop_front();
    }
    const QTextBlock From = document()->findBlockByNumber(FEntriesStart);
    const QTextBlock To = document()->findBlockByNumber(FEntriesStart + Blocks);
    if (From.isValid() && To.isValid()) {
        // The first kept entry keeps its own block format: the removed text ends just before
        // it.
        Cursor.beginEditBlock();
        Cursor.setPosition(From.position());
        Cursor.setPosition(To.position(), QTextCursor::KeepAnchor);
        const QTextBlockFormat Kept = To.blockFormat();
        const QTextCharFormat KeptChars = To.charFormat();
        Cursor.removeSelectedText();
        Cursor.setBlockFormat(Kept);
        Cursor.setBlockCharFormat(KeptChars);
        Cursor.endEditBlock();
    }
    ForgetPictures(Unused);
    // Entries rich enough to need more formats than the bound are not rebuilt at every shed.
    const qsizetype Formats = document()->allFormats().size();
    if (Formats > qsizetype(FormatsPerEntryBound) * FMaxEntries && Formats > 2 * FCompactFormats)
        CompactDocumentInSlices();
}

void RichHtmlView::CompactDocument()
{
    FinishLayingOut();
    StartRebuild();
    CopySlice(true);
    FinishLayingOut();
}

void RichHtmlView::CompactDocumentInSlices()
{
    FinishLayingOut();
    StartRebuild();
    QMetaObject::invokeMethod(
        this, [this] { CopySlice(false); }, Qt::QueuedConnection);
}

void RichHtmlView::StartRebuild()
{
    FFresh = new RichTextDocument(
        this, [this](int Type, const QUrl& Name) { return LoadResource(Type, Name); });
    FCopiedBlocks = 0;
    // Copied a whole number of entries at a time: the first block of each piece takes the
    // formats of its own block, which a cut inside an entry would not know.
    FCopyEnds.clear();
    int Block = FEntriesStart;
    if (Block > 0)
        FCopyEnds.push_back(Block);
    int Count = 0;
    for (const TEntry& Entry : FEntries) {
        Block += Entry.Blocks;
        if (++Count % EntriesPerCopyStep == 0)
            FCopyEnds.push_back(Block);
    }
    const int Blocks = document()->blockCount();
    if (FCopyEnds.empty() || FCopyEnds.back() < Blocks)
        FCopyEnds.push_back(Blocks);
}

void RichHtmlView::CopySlice(bool All)
{
    if (!FFresh)
        return;
    QElapsedTimer Clock;
    Clock.start();
    QTextDocument* Old = document();
    QTextCursor To(FFresh);
    To.movePosition(QTextCursor::End);
    auto End = std::upper_bound(FCopyEnds.cbegin(), FCopyEnds.cend(), FCopiedBlocks);
    for (; End != FCopyEnds.cend() && (All || Clock.elapsed() < SliceMs); ++End) {
        const QTextBlock First = Old->findBlockByNumber(FCopiedBlocks);
        const QTextBlock Last = Old->findBlockByNumber(*End - 1);
        QTextCursor Piece(Old);
        Piece.setPosition(First.position());
        Piece.setPosition(Last.position() + Last.length() - 1, QTextCursor::KeepAnchor);
        // Pasted into an empty block, the first block would take that block's formats.
        if (FCopiedBlocks > 0) {
            To.insertBlock(First.blockFormat(), First.charFormat());
        } else {
            To.setBlockFormat(First.blockFormat());
            To.setBlockCharFormat(First.charFormat());
        }
        To.insertFragment(QTextDocumentFragment(Piece));
        FCopiedBlocks = *End;
    }
    if (End != FCopyEnds.cend()) {
        QMetaObject::invokeMethod(
            this, [this] { CopySlice(false); }, Qt::QueuedConnection);
        return;
    }
    ShowRebuilt(All);
    if (!All)
        QMetaObject::invokeMethod(this, &RichHtmlView::LayOutSlice, Qt::QueuedConnection);
}

void RichHtmlView::ShowRebuilt(bool DeleteOldNow)
{
    auto* Old = static_cast<RichTextDocument*>(document());
    RichTextDocument* Fresh = std::exchange(FFresh, nullptr);
    Fresh->setBaseUrl(Old->baseUrl());
    Fresh->setDefaultFont(Old->defaultFont());
    Fresh->setDefaultTextOption(Old->defaultTextOption());
    Fresh->setDocumentMargin(Old->documentMargin());
    Fresh->rootFrame()->setFrameFormat(Old->rootFrame()->frameFormat());
    Fresh->TakePictures(*Old);
    QScrollBar* Bar = verticalScrollBar();
    FLayOutAtEnd = Bar->value() == Bar->maximum();
    FLayOutValue = Bar->value();
    // Nothing of the new document is drawn before it is laid out down to where the reader
    // was; and the editor lays a new document out at once down to where the view stands.
    setUpdatesEnabled(false);
    Bar->setValue(0);
    setDocument(Fresh);
    // Unless the editor deleted it already; taking a large document apart is a turn of its own
    // when the rebuild is done in slices.
    if (const QPointer<QTextDocument> Gone = Old; Gone && DeleteOldNow)
        delete Gone.data();
    else if (Gone)
        Gone->deleteLater();
    FCompactFormats = Fresh->allFormats().size();
    FLayingOut = true;
    FLaidOutBlocks = 0;
}

void RichHtmlView::LayOutSlice()
{
    if (!FLayingOut)
        return;
    QElapsedTimer Clock;
    Clock.start();
    QTextDocument* Doc = document();
    QAbstractTextDocumentLayout* Layout = Doc->documentLayout();
    const int Blocks = Doc->blockCount();
    while (FLaidOutBlocks < Blocks && Clock.elapsed() < SliceMs) {
        FLaidOutBlocks = qMin(Blocks, FLaidOutBlocks + BlocksPerLayoutStep);
        Layout->blockBoundingRect(Doc->findBlockByNumber(FLaidOutBlocks - 1));
    }
    if (FLaidOutBlocks >= Blocks) {
        FinishLayingOut();
        return;
    }
    // The editor goes on laying out in the background too, doubling its step every turn up to
    // a large part of the document; a change where the layout stands brings the step back to
    // its smallest.
    Doc->markContentsDirty(Doc->findBlockByNumber(FLaidOutBlocks - 1).position(), 1);
    QMetaObject::invokeMethod(this, &RichHtmlView::LayOutSlice, Qt::QueuedConnection);
}

void RichHtmlView::FinishLayingOut()
{
    if (FFresh)
        CopySlice(true);
    if (!FLayingOut)
        return;
    FLayingOut = false;
    // The editor learns the final height only at its next turn: the range is set here so the
    // reader is put back now.
    const QSizeF Size = document()->documentLayout()->documentSize();
    QScrollBar* Bar = verticalScrollBar();
    Bar->setRange(0, qMax(0, qCeil(Size.height()) - viewport()->height()));
    Bar->setValue(FLayOutAtEnd ? Bar->maximum() : FLayOutValue);
    setUpdatesEnabled(true);
    for (const auto& [Url, Image] : std::exchange(FLateRefreshes, {}))
        RefreshImages(Url, Image);
    if (!FPending.isEmpty() || !FImageChanges.isEmpty() || FScrollPending)
        QueueFlush();
}

void RichHtmlView::CountUses(const QList<QUrl>& Pictures, int Delta, QSet<QUrl>* Unused)
{
    for (const QUrl& Picture : Pictures) {
        int& Uses = FPictureUses[Picture];
        Uses += Delta;
        if (Uses <= 0) {
            FPictureUses.remove(Picture);
            if (Unused)
                Unused->insert(Picture);
        }
    }
}

void RichHtmlView::ForgetPictures(const QSet<QUrl>& Unused)
{
    // A page above the entries showing one of them loads it again when it is next drawn.
    const QUrl Base = document()->baseUrl();
    QList<QUrl> Resolved;
    for (const QUrl& Picture : Unused) {
        Resolved.append(PictureKey(Base.resolved(Picture)));
        FRequested.remove(Picture);
        FRemotePictures.remove(Picture);
    }
    static_cast<RichTextDocument*>(document())->ForgetPictures(Resolved);
    for (const QUrl& Picture : std::as_const(Resolved)) {
        const qint64 Bytes = FCharges.take(Picture);
        ReleasePictures(Bytes);
        FPictureBytes -= Bytes;
    }
}

void RichHtmlView::Clear()
{
    Navigate(QStringLiteral("about:blank"));
    // Emptied even when a handler refused the navigation, as setting the body's content would.
    FPending.clear();
    ForgetContent();
    ApplyRootFrame();
}

QString RichHtmlView::DocumentHtml() const
{
    const_cast<RichHtmlView*>(this)->FlushWrites();
    return toHtml();
}

void RichHtmlView::SetScrollBar(bool Visible)
{
    const Qt::ScrollBarPolicy Policy = Visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(Policy);
    setHorizontalScrollBarPolicy(Policy);
}

void RichHtmlView::SetBodyBorder(const QString& Value)
{
    setFrameShape(Value.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0
                      ? QFrame::NoFrame
                      : QFrame::StyledPanel);
}

void RichHtmlView::SetBodyMargin(const QString& Value)
{
    const int Pixels = PixelValue(Value);
    if (Pixels == FBodyMargin)
        return;
    FBodyMargin = Pixels;
    ApplyRootFrame();
}

void RichHtmlView::SetBodyMarginBottom(const QString& Value)
{
    const int Pixels = PixelValue(Value);
    if (Pixels == FBodyMarginBottom)
        return;
    FBodyMarginBottom = Pixels;
    ApplyRootFrame();
}

void RichHtmlView::ApplyRootFrame()
{
    if (FBodyMargin < 0 && FBodyMarginBottom < 0)
        return;
    QTextFrameFormat Format = document()->rootFrame()->frameFormat();
    if (FBodyMargin >= 0)
        Format.setMargin(FBodyMargin);
    if (FBodyMarginBottom >= 0)
        Format.setBottomMargin(FBodyMarginBottom);
    document()->rootFrame()->setFrameFormat(Format);
}

void RichHtmlView::SetBodyBgColor(const QString& Value)
{
    const QColor Color = QColor::fromString(Value.trimmed());
    if (!Color.isValid() || palette().color(QPalette::Base) == Color)
        return;
    QPalette Palette = palette();
    Palette.setColor(QPalette::Base, Color);
    setPalette(Palette);
}

void RichHtmlView::ChangeImageFormats(const QString& ID, TImageChange Change)
{
    // Applied with the writes of the same turn, so a picture posted with its entry costs one
    // layout, not two.
    FImageChanges.append({ID, std::move(Change)});
    QueueFlush();
}

void RichHtmlView::ApplyImageChange(QTextCursor& Cursor, const QString& ID,
                                    const TImageChange& Change)
{
    struct TFound
    {
        int Position;
        int Length;
        QTextImageFormat Format;
    };
    ForEachPictureBlock(
        [&](const TEntry& Entry) { return Entry.Anchors.contains(ID); },
        [&](int First, int End, TEntry* Entry) {
            QList<TFound> Found;
            ForEachImage(document(), First, End,
                         [&](int Position, int Length, const QTextImageFormat& Format) {
                             if (Format.anchorNames().contains(ID))
                                 Found.append({Position, Length, Format});
                         });
            for (TFound& Image : Found) {
                Cursor.setPosition(Image.Position);
                Cursor.setPosition(Image.Position + Image.Length, QTextCursor::KeepAnchor);
                Change(Image.Format);
                Cursor.setCharFormat(Image.Format);
            }
            if (Entry && !Found.isEmpty()) {
                CountUses(Entry->Pictures, -1);
                IndexPictures(document(), First, End, Entry->Anchors, Entry->Pictures);
                CountUses(Entry->Pictures, 1);
            }
        });
}

void RichHtmlView::ForEachPictureBlock(
    const std::function<bool(const TEntry&)>& Holds,
    const std::function<void(int First, int End, TEntry*)>& Visit)
{
    // A page written as a whole has no index: its blocks are always looked at.
    if (FEntries.empty()) {
        Visit(0, -1, nullptr);
        return;
    }
    if (FEntriesStart > 0)
        Visit(0, FEntriesStart, nullptr);
    int First = FEntriesStart;
    for (TEntry& Entry : FEntries) {
        const int End = First + Entry.Blocks;
        if (Holds(Entry))
            Visit(First, End, &Entry);
        First = End;
    }
}

void RichHtmlView::SetElementSrc(const QString& ID, const QString& Src)
{
    ChangeImageFormats(ID, [Src](QTextImageFormat& Format) { Format.setName(Src); });
}

void RichHtmlView::SetElementWidth(const QString& ID, const QString& Value)
{
    const int Pixels = PixelValue(Value);
    if (Pixels >= 0)
        ChangeImageFormats(ID, [Pixels](QTextImageFormat& Format) { Format.setWidth(Pixels); });
}

void RichHtmlView::SetElementHeight(const QString& ID, const QString& Value)
{
    const int Pixels = PixelValue(Value);
    if (Pixels >= 0)
        ChangeImageFormats(ID, [Pixels](QTextImageFormat& Format) { Format.setHeight(Pixels); });
}

void RichHtmlView::SetElementValue(const QString&, const QString&)
{
    // A rich-text document has no form fields.
}

void RichHtmlView::RequestActiveElementHref(std::function<void(const QString&)> Done)
{
    if (Done)
        Done(FLastHref);
}

void RichHtmlView::ScrollToEnd()
{
    FScrollPending = true;
    QueueFlush();
}

void RichHtmlView::ScrollToBottomNow()
{
    // Lays the document out to its end, so the range of the scroll bar is final.
    document()->documentLayout()->documentSize();
    QScrollBar* Bar = verticalScrollBar();
    Bar->setValue(Bar->maximum());
}

void RichHtmlView::GoBack()
{
    if (!CanGoBack())
        return;
    --FHistoryPos;
    ShowPage(FHistory[FHistoryPos]);
    DoCommandStateChange(CmdForward, CanGoForward());
    DoCommandStateChange(CmdBack, CanGoBack());
}

void RichHtmlView::GoForward()
{
    if (!CanGoForward())
        return;
    ++FHistoryPos;
    ShowPage(FHistory[FHistoryPos]);
    DoCommandStateChange(CmdForward, CanGoForward());
    DoCommandStateChange(CmdBack, CanGoBack());
}

void RichHtmlView::Refresh()
{
    if (LocalPath(FUrl).isEmpty())
        return; // written content has no source to read again
    ShowPage(FUrl);
}

void RichHtmlView::Stop()
{
    const auto Replies = FReplies.keys();
    for (QNetworkReply* Reply : Replies)
        Reply->abort();
}

void RichHtmlView::OnAnchorClicked(const QUrl& Link)
{
    // Report the address the way a browser would: relative links of a local page resolved.
    const QUrl Target = Link.isRelative() ? document()->baseUrl().resolved(Link) : Link;
    FLastHref = Target.toString();
    if (!DoBeforeNavigate(FLastHref))
        return;
    OpenExternalLink(Target);
}

void RichHtmlView::resizeEvent(QResizeEvent* Event)
{
    QTextBrowser::resizeEvent(Event);
    // A new width lays the document out again from the top.
    if (FLayingOut)
        FLaidOutBlocks = 0;
}

void RichHtmlView::contextMenuEvent(QContextMenuEvent* Event)
{
    Event->accept();
}

void RichHtmlView::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton)
        return Event->accept();
    QTextBrowser::mousePressEvent(Event);
}

void RichHtmlView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton)
        return Event->accept();
    QTextBrowser::mouseReleaseEvent(Event);
}

void RichHtmlView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton)
        return Event->accept();
    QTextBrowser::mouseDoubleClickEvent(Event);
}

QVariant RichHtmlView::LoadResource(int Type, const QUrl& Name)
{
    if (Type != QTextDocument::ImageResource)
        return {}; // no style sheets or pages from outside
    QUrl Url = Name;
    if (Url.scheme().isEmpty() && !Url.path().startsWith(u'/') &&
        document()->baseUrl().isLocalFile())
        Url = document()->baseUrl().resolved(Name);
    if (Url.isLocalFile() || Url.scheme().isEmpty())
        return LoadLocalImage(Url.isLocalFile() ? Url.toLocalFile() : Url.path(), PictureKey(Url));
    if (IsWebScheme(Url)) {
        const QUrl Key = PictureKey(Url);
        if (const auto Shown = FRemotePictures.constFind(Key); Shown != FRemotePictures.cend())
            return *Shown;
        if (IsAllowedRemoteImage(Key))
            FetchRemoteImage(Key);
        else if (!FRequested.contains(Key)) {
            FRequested.insert(Key);
            LogInfo(lcUi(), QStringLiteral("picture outside the image web root not loaded: %1")
                                .arg(Url.toString()));
        }
    }
    return {};
}

QVariant RichHtmlView::LoadLocalImage(const QString& Path, const QUrl& Key)
{
    if (!IsAllowedLocalImage(Path))
        return {};
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QImage Image = ShowablePicture(DecodeImage(&File), Key);
    return Image.isNull() ? QVariant() : QVariant(Image);
}

QImage RichHtmlView::ShowablePicture(const QImage& Image, const QUrl& Key)
{
    if (Image.isNull())
        return {};
    qint64 Charged = 0;
    const QImage Shown = ChargePicture(Image, Charged);
    FPictureBytes += Charged;
    FCharges[Key] += Charged;
    if (Shown.isNull())
        LogInfo(lcUi(), QStringLiteral("picture of %1x%2 not shown: picture memory is used up")
                            .arg(Image.width())
                            .arg(Image.height()));
    return Shown;
}

void RichHtmlView::FetchRemoteImage(const QUrl& Url)
{
    if (FRequested.contains(Url))
        return;
    FRequested.insert(Url);
    if (!FNetwork)
        FNetwork = new QNetworkAccessManager(this);
    QNetworkRequest Request(Url);
    // A redirect could lead anywhere; only the address that passed the check is fetched.
    Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    Request.setTransferTimeout(RemoteImageTimeoutMs);
    QNetworkReply* Reply = FNetwork->get(Request);
    ++FRemoteRequests;
    FReplies.insert(Reply, Url);
    connect(Reply, &QNetworkReply::downloadProgress, Reply, [Reply](qint64 Received, qint64 Total) {
        if (Received > MaxImageBytes || Total > MaxImageBytes)
            Reply->abort();
    });
    connect(Reply, &QNetworkReply::finished, this, [this, Reply] { OnRemoteImageFinished(Reply); });
}

void RichHtmlView::OnRemoteImageFinished(QNetworkReply* Reply)
{
    Reply->deleteLater();
    const QUrl Url = FReplies.take(Reply);
    const int Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString Why = QStringLiteral("HTTP %1 %2").arg(Status).arg(Reply->errorString());
    QByteArray Bytes;
    if (Reply->error() == QNetworkReply::NoError && Status == 200)
        Bytes = Reply->read(MaxImageBytes + 1);
    if (Bytes.isEmpty() || Bytes.size() > MaxImageBytes) {
        OnRemoteImageDecoded(Url, {}, FGeneration, Why);
        return;
    }
    // Once the view is gone, the decoded picture is dropped.
    RunOneShotJob(
        this, [Bytes = std::move(Bytes)] { return DecodeBytes(Bytes); },
        [this, Url, Why, Generation = FGeneration](QImage Image) {
            OnRemoteImageDecoded(Url, std::move(Image), Generation, Why);
        },
        &DecodePool());
}

void RichHtmlView::OnRemoteImageDecoded(const QUrl& Url, QImage Image, int Generation,
                                        const QString& Why)
{
    if (Generation != FGeneration || !FRequested.contains(Url))
        return; // the content that showed it is gone
    Image = ShowablePicture(Image, Url);
    if (Image.isNull()) {
        LogInfo(lcUi(), QStringLiteral("picture %1 not loaded: %2").arg(Url.toString(), Why));
        Q_EMIT RemoteImageFailed(Url);
        return;
    }
    FRemotePictures.insert(Url, Image);
    if (FLayingOut)
        FLateRefreshes.append({Url, Image}); // a change now would lay out the rest at once
    else
        RefreshImages(Url, Image);
    Q_EMIT RemoteImageLoaded(Url);
}

void RichHtmlView::RefreshImages(const QUrl& Url, const QImage& Image)
{
    // A picture that arrives late changes the height; a reader at the end stays at the end.
    QScrollBar* Bar = verticalScrollBar();
    const bool AtEnd = Bar->value() == Bar->maximum();
    QSet<QString> Names;
    int From = -1;
    int To = -1;
    ForEachPictureBlock([&](const TEntry& Entry) { return Entry.Pictures.contains(Url); },
                        [&](int First, int End, TEntry*) {
                            ForEachImage(
                                document(), First, End,
                                [&](int Position, int Length, const QTextImageFormat& Format) {
                                    if (PictureKey(QUrl(Format.name())) != Url)
                                        return;
                                    Names.insert(Format.name());
                                    From = From < 0 ? Position : From;
                                    To = Position + Length;
                                });
                        });
    // Every name of the picture shows the one decoded image; the stretch that holds them is
    // laid out again once, not once per picture.
    for (const QString& Name : std::as_const(Names))
        static_cast<RichTextDocument*>(document())->SetPicture(QUrl(Name), Image);
    if (From >= 0)
        document()->markContentsDirty(From, To - From);
    if (AtEnd)
        ScrollToBottomNow();
}
