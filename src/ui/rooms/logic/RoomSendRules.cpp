#include "RoomSendRules.h"

#include "core/RecordJson.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"

#include <QFileInfo>

namespace {

const QString SyncColumn = QStringLiteral("同步专栏");

} // namespace

QString ColumnLabel(const QString& Column)
{
    if (Column == SyncColumn)
        return QStringLiteral("#盘中寄语#");
    return QLatin1Char('#') + Column + QLatin1Char('#');
}

QString StoredImageName(const TImageItem& Image)
{
    const QString suffix = QFileInfo(Image.ImgFile).suffix();
    return suffix.isEmpty() ? Image.Md5 : Image.Md5 + QLatin1Char('.') + suffix;
}

TPictureSelection SelectPicturesToSend(const QList<TImageItem>& Images, const QString& MemoText)
{
    TPictureSelection selection;
    QStringList names;
    for (const TImageItem& image : Images) {
        if (!QFileInfo::exists(image.ImgFile) || !MemoText.contains(MakeImageToken(image.Md5)))
            continue;
        const QString stored = StoredImageName(image);
        names.append(stored);
        selection.Uploads.append({stored, image.ImgFile});
    }
    selection.ImgData = WriteImageList(names);
    return selection;
}

std::optional<TMessageItem> BuildRoomMessage(const TRoomSendInput& Input, const QString& UserID,
                                             int UserType, bool IBTeach)
{
    const QString text = Input.Text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const bool sync = Input.Column == SyncColumn;
    TMessageItem Item;
    Item.RoomID = Input.RoomID;
    Item.Deptid = Input.RoomDeptID;
    Item.FromUser = UserID;
    Item.FromUserType = UserType;
    Item.FromUserIBTeach = IBTeach;
    Item.Content = TextToHtml(text, true);
    Item.FontString = Input.FontString;
    Item.ImgData = Input.ImgData;
    Item.Kuaixun = sync ? QString() : Input.Column;
    Item.GoodsType = sync ? QString() : Input.GoodsType;
    return Item;
}
