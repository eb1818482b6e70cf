#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication& App)
{
    const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* Translator = new QTranslator(&App);
    // qt_zh_CN only names the catalogues of the modules installed beside it; qtbase_zh_CN
    // alone still covers every standard dialog.
    for (const char* Name : {"qt_zh_CN", "qtbase_zh_CN"})
        if (Translator->load(QString::fromLatin1(Name), Folder))
            return QCoreApplication::installTranslator(Translator);
    delete Translator;
    return false;
}
