/*
 * Builds both renderings of a received message from its HTML and its image-list JSON. The content
 * is rewritten, cleaned and given faces once, then PlacePictures runs twice on that result with
 * different tag builders: the waiting picture for the view, the web address for the history. The
 * pictures the cleaner kept are taken off the policy's limit first.
 */
#include "format/ReceivedContent.h"

#include "core/RecordJson.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"

#include <QFileInfo>
#include <QHash>

namespace {

struct TListedPicture
{
    QString ID;
    QString FileName;
};

using TPictures = QHash<QString, TListedPicture>; // by lower-case id

// Names failing IsStoredImageName are skipped; an id listed twice, in any case, keeps the last
// name inserted.
TPictures ListedPictures(const QString& ImgData)
{
    TPictures Pictures;
    for (const QString& Name : ReadImageList(ImgData))
        if (IsStoredImageName(Name)) {
            const QString ID = QFileInfo(Name).completeBaseName();
            Pictures.insert(ID.toLower(), {ID, Name});
        }
    return Pictures;
}

// Replaces the tokens of the listed pictures in the text of Html, at most Allowance of them;
// the rest stay text.
QString PlacePictures(const QString& Html, const TPictures& Pictures, int Allowance,
                      const std::function<QString(const TListedPicture&)>& Tag)
{
    if (Pictures.isEmpty())
        return Html;
    constexpr qsizetype TokenSize = 38; // "[img:" + 32 digits + "]"
    return ChangeCleanText(Html, [&](const QString& Text) {
        QString Out;
        qsizetype Pos = 0;
        for (qsizetype At = Text.indexOf(QLatin1String("[img:"), 0, Qt::CaseInsensitive);
             At >= 0 && Allowance > 0;
             At = Text.indexOf(QLatin1String("[img:"), At + 1, Qt::CaseInsensitive)) {
            // A candidate must span 38 characters ending in "]"; the 32 characters in between are
            // only looked up, ignoring case, among the listed ids.
            if (At + TokenSize > Text.size() || Text[At + TokenSize - 1] != u']')
                continue;
            const auto Found = Pictures.constFind(Text.mid(At + 5, 32).toLower());
            if (Found == Pictures.constEnd())
                continue;
            --Allowance;
            Out += QStringView(Text).mid(Pos, At - Pos);
            Out += Tag(*Found);
            Pos = At + TokenSize;
            // The next search starts at Pos, past the replaced token; Allowance is captured by
            // reference, so the limit spans every text run of one call.
            At = Pos - 1;
        }
        // Pos stays 0 only when nothing was replaced.
        if (Pos == 0)
            return Text;
        Out += QStringView(Text).mid(Pos);
        return Out;
    });
}

} // namespace

TReceivedContent PrepareReceivedContent(const QString& Content, const QString& ImgData,
                                        const QString& WaitImgSrc, const QString& ImageWebRoot,
                                        const TReceivedHtmlPolicy& Policy)
{
    const TPictures Pictures = ListedPictures(ImgData);
    QStringList IDs;
    for (const TListedPicture& Picture : Pictures)
        IDs.append(Picture.ID);
    int Kept = 0;
    const QString Clean = CleanReceivedHtml(RewriteOldImageToken(Content, IDs), Policy, &Kept);
    const QString Faced =
        ChangeCleanText(Clean, [](const QString& Text) { return ReplaceFaceTokens(Text); });
    // Example: MaxPictures 5 with 3 kept by the cleaner leaves 2; at 0 or less nothing is
    // replaced. Each call below gets its own copy, so both renderings place the same pictures.
    const int Allowance = Policy.MaxPictures - Kept;
    TReceivedContent Result;
    Result.Display = PlacePictures(Faced, Pictures, Allowance, [&](const TListedPicture& P) {
        return MakeImageTag(P.ID, WaitImgSrc);
    });
    Result.History = PlacePictures(Faced, Pictures, Allowance, [&](const TListedPicture& P) {
        return MakeImageTag(P.ID, ImageWebRoot + P.FileName);
    });
    return Result;
}
