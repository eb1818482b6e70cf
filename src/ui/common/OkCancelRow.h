#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The "确定" and "取消" buttons at the foot of a dialog, on the right, "确定" the default.
// "取消" rejects the dialog; what "确定" does is the caller's to connect.
struct TOkCancelRow
{
    QHBoxLayout* Layout;
    QPushButton* Ok;
    QPushButton* Cancel;
};

TOkCancelRow MakeOkCancelRow(QDialog* Dialog);
