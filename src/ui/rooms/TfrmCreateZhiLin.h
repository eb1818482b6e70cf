#pragma once

#include "ui/rooms/logic/TradeInstruction.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "创建格式化指令": turns a variety and its price points into an instruction. A room window
// keeps one and shows it again, so the last values stay for the next instruction.
class TfrmCreateZhiLin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCreateZhiLin(QList<TGoodsRow> Goods, QWidget* Parent = nullptr);

    // The texts made by the last "生  成".
    const TInstructionText& Result() const { return FResult; }
    // Builds the texts; on success accepts the dialog, otherwise shows why and stays open.
    void Generate();
    TInstructionFields Fields() const;

    QComboBox* CbbCode() const { return FCbbCode; }
    QLineEdit* EdtName() const { return FEdtName; }
    QLineEdit* EdtContract() const { return FEdtContract; }
    QLineEdit* EdtPosition() const { return FEdtPosition; }
    QLineEdit* EdtEntry() const { return FEdtEntry; }
    QLineEdit* EdtStop() const { return FEdtStop; }
    QLineEdit* EdtTarget() const { return FEdtTarget; }
    QRadioButton* RbOpen() const { return FRbOpen; }
    QRadioButton* RbClose() const { return FRbClose; }
    QPushButton* BtnGenerate() const { return FBtnGenerate; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QLineEdit* NumberEdit();
    const TGoodsRow* SelectedGoods() const;

    QList<TGoodsRow> FGoods;
    TInstructionText FResult;
    QComboBox* FCbbCode = nullptr;
    QLineEdit* FEdtName = nullptr;
    QLineEdit* FEdtContract = nullptr;
    QLineEdit* FEdtPosition = nullptr;
    QLineEdit* FEdtEntry = nullptr;
    QLineEdit* FEdtStop = nullptr;
    QLineEdit* FEdtTarget = nullptr;
    QRadioButton* FRbOpen = nullptr;
    QRadioButton* FRbClose = nullptr;
    QPushButton* FBtnGenerate = nullptr;
};
