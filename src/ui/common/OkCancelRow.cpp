/*
 * Builds a dialog's foot row where a stretch pushes the default "确定" and "取消" buttons to the
 * right; only "取消" is wired here, to reject the dialog.
 */
#include "ui/common/OkCancelRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TOkCancelRow MakeOkCancelRow(QDialog* Dialog)
{
    TOkCancelRow Row{new QHBoxLayout, new QPushButton(QStringLiteral("确定")),
                     new QPushButton(QStringLiteral("取消"))};
    Row.Ok->setDefault(true);
    Row.Layout->addStretch(1);
    Row.Layout->addWidget(Row.Ok);
    Row.Layout->addWidget(Row.Cancel);
    QObject::connect(Row.Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    return Row;
}
