#include "core/TPathInfo.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero Quillon"));
    QApplication::setOrganizationName(QStringLiteral("Talvero"));
    PathInfo();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Talvero Quillon"));
    window.setCentralWidget(new QLabel(QStringLiteral("Talvero Quillon"), &window));
    window.resize(900, 640);
    window.show();
    return QApplication::exec();
}
