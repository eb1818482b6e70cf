/*
 * Lowers the ASCII capitals in a user ID and leaves every other character as it is.
 */
#include "UserIdKey.h"

QString UserIdKey(const QString& UserID)
{
    qsizetype first = 0;
    while (first < UserID.size() && !(UserID[first] >= u'A' && UserID[first] <= u'Z'))
        ++first;
    if (first == UserID.size())
        return UserID; // already a key: share it instead of copying
    QString key = UserID;
    // data() detaches the copy, so UserID itself stays unchanged; lowering starts at the first
    // capital found above.
    char16_t* data = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = first; i < key.size(); ++i)
        if (data[i] >= u'A' && data[i] <= u'Z')
            data[i] = char16_t(data[i] + (u'a' - u'A'));
    return key;
}
