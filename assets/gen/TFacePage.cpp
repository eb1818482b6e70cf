/*
 * Builds the face picker page as one HTML string: a fixed head with the table styling, a table
 * with one linked picture per face, and a fixed tail. Cells fill rows of Columns, so with 15
 * columns and 120 faces the rows end after faces 15, 30 and so on up to 120.
 */
#include "TFacePage.h"

#include "TFacePainter.h"

namespace {

const char* const Head = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>表情</title>
<style>
html, body { margin: 0; padding: 0; background: #ffffff; overflow: hidden; }
table { border-collapse: collapse; margin: 2px; }
td { width: 28px; height: 28px; padding: 0; text-align: center; vertical-align: middle;
     border: 1px solid #e4e9f0; }
td a { display: block; width: 28px; height: 28px; line-height: 28px; }
td a:hover { background: #dbe9fb; outline: 1px solid #3d7ce0; }
img { border: 0; vertical-align: middle; }
</style>
</head>
<body>
<table>
)";

const char* const Tail = "</table>\n</body>\n</html>\n";

QString Cell(int Number)
{
    const QString file = TFacePainter::FileName(Number);
    const QString title = TFacePainter::Title(Number);
    // Both the link and the image point at the face's own file, so the navigation the picker
    // intercepts ends in that file name. The title gives a hover tip and the alt text a fallback.
    return QStringLiteral("<td><a href=\"%1\" title=\"%2\"><img src=\"%1\" width=\"%3\" "
                          "height=\"%3\" alt=\"%2\"></a></td>")
        .arg(file, title)
        .arg(TFacePainter::Size);
}

} // namespace

QString TFacePage::Html()
{
    QString html = QString::fromUtf8(Head);
    for (int number = 1; number <= TFacePainter::Count; ++number) {
        // A row opens at faces 1, 16, 31 and so on. It closes at each multiple of Columns, and
        // also at the last face, so a short final row is still closed.
        if ((number - 1) % Columns == 0)
            html += QStringLiteral("<tr>");
        html += Cell(number);
        if (number % Columns == 0 || number == TFacePainter::Count)
            html += QStringLiteral("</tr>\n");
    }
    return html + QString::fromUtf8(Tail);
}
