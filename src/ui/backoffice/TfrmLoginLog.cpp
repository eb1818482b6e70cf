/*
 * Shows one account's login periods in a read-only five-column grid, with their number in a label
 * below it. The constructor builds the grid, the two date pickers and the search button, then
 * calls Show(false), so the first query reads periods without any date bounds. Search reruns the
 * query through Show(true) with the picked dates. Show reads the periods and their count on the
 * session's worker and hands them to Fill, which rewrites the grid and the count label. FTicket
 * numbers each query so that only the answer to the newest one reaches the screen.
 */
#include "ui/backoffice/TfrmLoginLog.h"

#include "backoffice/TLoginLogStore.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmLoginLog::TfrmLoginLog(TBackOfficeSession& Session, QString OperID, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FOperID(std::move(OperID))
{
    setWindowTitle(QStringLiteral("客户上下线日志"));
    FGrid = new QTableWidget(0, 5, this);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("ZIZ账号"), QStringLiteral("昵称"),
                                      QStringLiteral("停留分钟"), QStringLiteral("上线时间"),
                                      QStringLiteral("下线时间")});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FCount = new QLabel(this);
    FStart = new QDateEdit(QDate::currentDate(), this);
    FEnd = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* D : {FStart, FEnd}) {
        D->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        D->setCalendarPopup(true);
    }
    auto* Find = new QPushButton(QStringLiteral("查询"), this);
    Find->setToolTip(QStringLiteral("查询"));
    connect(Find, &QPushButton::clicked, this, &TfrmLoginLog::Search);
    auto* Bar = new QHBoxLayout;
    Bar->addWidget(new QLabel(QStringLiteral("上线总数"), this));
    Bar->addWidget(FCount);
    Bar->addStretch();
    Bar->addWidget(new QLabel(QStringLiteral("开始"), this));
    Bar->addWidget(FStart);
    Bar->addWidget(new QLabel(QStringLiteral("截止"), this));
    Bar->addWidget(FEnd);
    Bar->addWidget(Find);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FGrid);
    Layout->addLayout(Bar);
    resize(640, 460);
    // The first load passes no bounds, so every period of the account is read.
    Show(false);
}

QString TfrmLoginLog::CountText() const
{
    return FCount->text();
}

void TfrmLoginLog::SetDays(const QDate& Start, const QDate& End)
{
    FStart->setDate(Start);
    FEnd->setDate(End);
}

void TfrmLoginLog::Search()
{
    Show(true);
}

void TfrmLoginLog::Show(bool WithinDays)
{
    // Both bounds stay empty unless WithinDays is set; an empty optional reaches the store as "no
    // bound".
    std::optional<QDate> Start;
    std::optional<QDate> End;
    if (WithinDays) {
        Start = FStart->date();
        End = FEnd->date();
    }
    struct TResult
    {
        QList<TLoginPeriod> Periods;
        int Count = 0;
        QString Error;
    };
    // Each query takes the next ticket. For example, two quick searches take tickets 1 and 2; when
    // answer 1 arrives FTicket is already 2, so it is dropped, and the busy cursor stays until
    // answer 2.
    const quint64 Ticket = ++FTicket;
    FBusy = true;
    setCursor(Qt::BusyCursor);
    FSession.Worker().Run(
        this,
        [OperID = FOperID, Start, End, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TLoginLogStore Store(Db, Engine);
            TResult R;
            R.Periods = Store.Periods(OperID, Start, End, &R.Error);
            // The count is read only after the periods were read without error; otherwise it stays
            // 0.
            if (R.Error.isEmpty())
                R.Count = Store.Count(OperID, Start, End, &R.Error);
            return R;
        },
        [this, Ticket](const TResult& R) {
            if (Ticket != FTicket)
                return;
            FBusy = false;
            unsetCursor();
            // The grid is refilled and Loaded is emitted even when the read failed, and only then
            // is the error shown.
            Fill(R.Periods, R.Count);
            Q_EMIT Loaded();
            if (!R.Error.isEmpty())
                MessageBoxes().Error(R.Error, this);
        });
}

void TfrmLoginLog::Fill(const QList<TLoginPeriod>& Periods, int Count)
{
    // Rows are resized to the new list, and every cell is given a new item, so rows left from an
    // earlier query are removed.
    FGrid->setRowCount(int(Periods.size()));
    const QString Format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    for (int R = 0; R < Periods.size(); ++R) {
        const TLoginPeriod& P = Periods[R];
        const QStringList Cells = {P.OperID, P.OperName, QString::number(P.Minutes),
                                   P.Up.toString(Format), P.Down.toString(Format)};
        for (int C = 0; C < Cells.size(); ++C)
            FGrid->setItem(R, C, new QTableWidgetItem(Cells[C]));
    }
    FCount->setText(QString::number(Count));
}
