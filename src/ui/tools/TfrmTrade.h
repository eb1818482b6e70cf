#pragma once

#include "tools/TGoodsDictionary.h"
#include "tools/TTradeModel.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <utility>

class IWindowPort;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TLocalSettings;
class TMessageBoxService;

// "期货资金管理模型": turns a trade idea into a plan (stop distance, take-profit price, lots,
// take-profit time, an instruction line) and types the order into the trading terminal. A
// thin view over TTradeModel; every opening is a window of its own.
class TfrmTrade : public QWidget
{
    Q_OBJECT

public:
    struct TDeps
    {
        QString DictFile;                    // the goods dictionary
        TLocalSettings* Local = nullptr;     // Local.ini, section [TradeParam]; required
        QString ModuleList;                  // the user's modules; "下单" needs 81
        TMessageBoxService* Boxes = nullptr; // the process-wide service when null
        IWindowPort* Terminals = nullptr; // the desktop's windows; none on this platform when null
        std::function<QDateTime()> Clock; // the system clock when unset
    };

    static const QString BaseCaption;

    ~TfrmTrade() override;

    // From the menu: empty but for the saved settings.
    static TfrmTrade* OpenFromMenu(TDeps Deps);
    // From a received instruction: filled from its hidden string and computed.
    static TfrmTrade* OpenFromInstruction(TDeps Deps, const QString& Hidden,
                                          const QString& RoomCaption);

    const TTradeState& State() const { return FState; }
    // "执行", "清空", "保存当前设置", "下单".
    void Run();
    void ClearTrade();
    void SaveSettings();
    void PlaceOrder();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    explicit TfrmTrade(TDeps Deps);
    void BuildUi();
    QWidget* BuildSettingsArea();
    QWidget* BuildTradeArea();
    QLineEdit* Box(const char* Name, bool Numeric, bool ReadOnly = false);
    void LoadGoods();
    void ChooseGoods(int Row);
    void FocusMoved(QWidget* Old, QWidget* Now);
    void BoxLeft(QLineEdit* Edit);
    void Tick();
    // Which box shows which field of the model.
    QList<std::pair<QString TTradeState::*, QLineEdit*>> BoxFields() const;
    void ReadBoxes();
    void WriteBoxes();
    QDateTime Now() const;

    TDeps FDeps;
    TMessageBoxService& FBoxes;
    TTradeState FState;
    TGoodsDictionary FGoods;
    int FAlarmsShown = 0;
    bool FWriting = false;

    QLineEdit* FCapital = nullptr;
    QLineEdit* FStopScale = nullptr;
    QLineEdit* FProfitScale = nullptr;
    QLineEdit* FPeriod = nullptr;
    QComboBox* FGoodsBox = nullptr;
    QLineEdit* FGoodsName = nullptr;
    QLineEdit* FContract = nullptr;
    QLineEdit* FAccount = nullptr;
    QLineEdit* FEntry = nullptr;
    QLineEdit* FStop = nullptr;
    QLineEdit* FDistance = nullptr;
    QLineEdit* FLots = nullptr;
    QLineEdit* FExitStop = nullptr;
    QLineEdit* FExitTarget = nullptr;
    QLineEdit* FExitTime = nullptr;
    QLineEdit* FEntryTime = nullptr;
    QLineEdit* FInstruction = nullptr;
    QLabel* FClock = nullptr;
    QPushButton* FOrderButton = nullptr;
    QTimer* FTimer = nullptr;
};
