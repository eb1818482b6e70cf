/*
 * Turns what the user typed into an outgoing room message and formats column labels, treating the
 * synchronised column specially in both.
 */
#include "RoomSendRules.h"

#include "format/ChatHtml.h"

namespace {

const QString SyncColumn = QStringLiteral("同步专栏");

} // namespace

QString ColumnLabel(const QString& Column)
{
    if (Column == SyncColumn)
        return QStringLiteral("#盘中寄语#");
    return QLatin1Char('#') + Column + QLatin1Char('#');
}

std::optional<TMessageItem> BuildRoomMessage(const TRoomSendInput& Input, const QString& UserID,
                                             int UserType, bool IBTeach)
{
    // Blank or whitespace-only text gives nullopt; otherwise the trimmed text is converted to
    // HTML, and the font and picture data are copied as given.
    const QString text = Input.Text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // For the synchronised column the message carries empty Kuaixun and GoodsType, so that
    // column's name is never sent.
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
