// quillon-backoffice-db: makes the staff's database and fills it with demo or generated rows.
//   quillon-backoffice-db create --url sqlite:///path/backoffice.db
//   quillon-backoffice-db seed --url postgresql://user@127.0.0.1:5432/quillon [--customers N]
// The password of a server engine comes from the address or from QUILLON_BACKOFFICE_PASSWORD.

#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TBackOfficeSchema.h"
#include "backoffice/TBackOfficeSeeder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// Both streams are function-local statics, built on first use, so every message to stdout or
// stderr goes through the same QTextStream.
QTextStream& Out()
{
    static QTextStream S(stdout);
    return S;
}

QTextStream& Err()
{
    static QTextStream S(stderr);
    return S;
}

// Returns 1 so main can hand it straight back as the exit code; the helpers below use the comma
// form "Fail(...), false" to turn it into false.
int Fail(const QString& Text)
{
    Err() << "quillon-backoffice-db: " << Text << Qt::endl;
    return 1;
}

// Created, Completed and AlreadyPresent all count as success, so running create against a database
// that already has its tables is not an error. Only Failed falls out of the switch.
bool CreateSchema(TBackOfficeDatabase& Db)
{
    QString Error;
    switch (TBackOfficeSchema::Create(Db.Database(), Db.Engine(), &Error)) {
    case TBackOfficeSchema::TResult::Created:
        Out() << "created every table in " << Db.Settings().Describe() << Qt::endl;
        return true;
    case TBackOfficeSchema::TResult::Completed:
        Out() << "added the missing tables to " << Db.Settings().Describe() << Qt::endl;
        return true;
    case TBackOfficeSchema::TResult::AlreadyPresent:
        Out() << "every table is already present in " << Db.Settings().Describe()
              << "; its functions were renewed" << Qt::endl;
        return true;
    case TBackOfficeSchema::TResult::Failed:
        break;
    }
    // Error holds whatever TBackOfficeSchema::Create wrote when it returned Failed.
    Fail(QStringLiteral("could not create the tables: ") + Error);
    return false;
}

// Demo rows come first on every run. Generated customers follow only when Customers is above 0.
// Traces and Logins are counts per generated customer, not totals.
bool Seed(TBackOfficeDatabase& Db, int Customers, int Traces, int Logins)
{
    TBackOfficeSeeder Seeder(Db.Database(), Db.Engine());
    QString Error;
    // One Today serves both steps, so the demo rows and the generated rows are built from the same
    // date.
    const QDate Today = QDate::currentDate();
    const auto Demo = Seeder.SeedDemo(Today, &Error);
    if (Demo == TBackOfficeSeeder::TResult::Failed)
        return Fail(QStringLiteral("could not add the demo rows: ") + Error), false;
    // SeedDemo's non-failure results are told apart only here: Done gets one message, and anything
    // else is reported as rows already present.
    Out() << (Demo == TBackOfficeSeeder::TResult::Done ? "added the demo rows"
                                                       : "the demo rows are already present")
          << Qt::endl;
    // With the default --customers 0, seed adds only the demo rows and stops here.
    if (Customers <= 0)
        return true;
    // The timer starts after the demo rows, so the reported milliseconds cover only
    // GenerateCustomers.
    QElapsedTimer Timer;
    Timer.start();
    const auto Generated = Seeder.GenerateCustomers(Customers, Traces, Logins, Today, &Error);
    if (Generated == TBackOfficeSeeder::TResult::Failed)
        return Fail(QStringLiteral("could not generate customers: ") + Error), false;
    // When customers are already present nothing was added, so the counts and the time are not
    // printed.
    if (Generated == TBackOfficeSeeder::TResult::AlreadyPresent)
        Out() << "generated customers are already present; nothing was added" << Qt::endl;
    else
        Out() << "generated " << Customers << " customers with " << Traces << " follow-ups and "
              << Logins << " login periods each in " << Timer.elapsed() << " ms" << Qt::endl;
    return true;
}

} // namespace

// Parses and checks the arguments, opens the database, creates the schema and, for seed, fills it.
// Exit code 0 on success, 1 on any failure.
int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral("Creates and fills the back-office database."));
    Parser.addHelpOption();
    Parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create or seed"));
    const QCommandLineOption UrlOption(
        QStringLiteral("url"), QStringLiteral("sqlite:///file or postgresql://user@host:port/db"),
        QStringLiteral("url"));
    const QCommandLineOption CustomersOption(QStringLiteral("customers"),
                                             QStringLiteral("generated customers to add"),
                                             QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption TracesOption(QStringLiteral("traces-per-customer"),
                                          QStringLiteral("follow-ups per generated customer"),
                                          QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption LoginsOption(QStringLiteral("logins-per-customer"),
                                          QStringLiteral("login periods per generated customer"),
                                          QStringLiteral("n"), QStringLiteral("10"));
    Parser.addOptions({UrlOption, CustomersOption, TracesOption, LoginsOption});
    Parser.process(App);

    const QStringList Args = Parser.positionalArguments();
    const QString Command = Args.value(0);
    // Exactly one positional argument is accepted: "seed extra" and a bare call both fail, as does
    // any word other than create or seed.
    if (Args.size() != 1 || (Command != u"create" && Command != u"seed"))
        return Fail(QStringLiteral("say create or seed (see --help)"));
    if (!Parser.isSet(UrlOption))
        return Fail(QStringLiteral("--url is required"));
    QString Error;
    auto Url = TBackOfficeUrl::Parse(Parser.value(UrlOption), &Error);
    if (!Url)
        return Fail(Error);
    // A password written in the address wins; the environment variable only fills an empty one.
    if (Url->Password.isEmpty())
        Url->Password = qEnvironmentVariable("QUILLON_BACKOFFICE_PASSWORD");
    // Generating a large office takes long single statements; staff's limits are not for it.
    Url->Settings.TimeoutSeconds = 0;
    // Every call folds its own check into NumbersOk, so all three counts are read before the
    // single test below. For example, "--customers abc" gives V 0 with Ok false, and "--customers
    // -5" fails the range check; either one makes NumbersOk false.
    bool NumbersOk = true;
    auto Number = [&](const QCommandLineOption& O) {
        bool Ok = false;
        const int V = Parser.value(O).toInt(&Ok);
        NumbersOk = NumbersOk && Ok && V >= 0 && V <= 999999;
        return V;
    };
    const int Customers = Number(CustomersOption);
    const int Traces = Number(TracesOption);
    const int Logins = Number(LoginsOption);
    if (!NumbersOk)
        return Fail(QStringLiteral("counts are whole numbers from 0 to 999999"));

    TBackOfficeDatabase Db;
    if (!Db.Open(Url->Settings, Url->Password, &Error, true))
        return Fail(QStringLiteral("cannot open %1: %2").arg(Url->Settings.Describe(), Error));
    // The schema step runs for both commands, so seed on an empty database builds the tables
    // before adding rows.
    if (!CreateSchema(Db))
        return 1;
    // The create command never reaches Seed.
    if (Command == u"seed" && !Seed(Db, Customers, Traces, Logins))
        return 1;
    return 0;
}
