#include "exchange/OdbcReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <atomic>

namespace exchange {

namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The source as messages name it: a connection string without its password.
std::string sourceLabel(const std::string& source)
{
    static const QRegularExpression password(QStringLiteral("(PWD|PASSWORD)=(\\{[^}]*\\}|[^;]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return inQuotes(utf8(qt(source).replace(password, QStringLiteral("\\1=***"))));
}

// What Qt's ODBC driver is to be given for `source`. The driver passes on a
// name holding "DRIVER=" or "SERVER=" as it is and puts "DSN=" before any
// other (or "FILEDSN=" before a name holding ".dsn"), so a connection string
// naming its data source loses its own DSN= (FILEDSN=) key, which goes first.
QString driverDatabaseName(const QString& source)
{
    if (!source.contains(u'=') || source.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
        source.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
        return source;
    const bool fileDsn = source.contains(QLatin1String(".dsn"), Qt::CaseInsensitive);
    const QString key = fileDsn ? QStringLiteral("FILEDSN") : QStringLiteral("DSN");
    QStringList pairs = source.split(u';', Qt::SkipEmptyParts);
    QString named;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QString pairKey = pairs[i].section(u'=', 0, 0).trimmed();
        if (pairKey.compare(key, Qt::CaseInsensitive) == 0) {
            named = pairs[i].section(u'=', 1);
            pairs.removeAt(i);
            break;
        }
    }
    // No data source named: ODBC's default one, "DSN=;...".
    pairs.prepend(named);
    return pairs.join(u';');
}

std::string driverText(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return utf8(text.trimmed());
}

// One connection through Qt's ODBC driver under a name of its own, so that
// readers and their row streams never share one; removed with the object.
class Connection
{
public:
    Connection()
    {
        static std::atomic<int> count{0};
        m_name = QStringLiteral("tarvion-odbc-%1").arg(++count);
    }
    ~Connection()
    {
        if (QSqlDatabase::contains(m_name)) {
            database().close();
            QSqlDatabase::removeDatabase(m_name);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(const std::string& source, std::string& error)
    {
        if (source.find_first_not_of(" \t") == std::string::npos) {
            error =
                choose("Es ist keine ODBC-Datenquelle angegeben.", "No ODBC data source is given.");
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        if (!db.isValid()) {
            error = choose("Der ODBC-Treiber von Qt (libqt6sql6-odbc) ist nicht installiert.",
                           "Qt's ODBC driver (libqt6sql6-odbc) is not installed.");
            return false;
        }
        db.setDatabaseName(driverDatabaseName(qt(source)));
        // Only read; a driver that knows no read-only mode ignores the wish.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;"
                                            "SQL_ATTR_LOGIN_TIMEOUT=20"));
        if (!db.open()) {
            error = choose("Die ODBC-Datenquelle %1 lässt sich nicht öffnen: %2",
                           "The ODBC data source %1 cannot be opened: %2",
                           {sourceLabel(source), driverText(db.lastError())});
            return false;
        }
        return true;
    }

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    bool tables(const std::string& source, std::vector<std::string>& names, std::string& error)
    {
        const QStringList tables = database().tables(QSql::Tables);
        if (tables.isEmpty() && database().lastError().isValid()) {
            error = choose("Die Tabellen der ODBC-Datenquelle %1 lassen sich nicht lesen: %2",
                           "The tables of the ODBC data source %1 cannot be read: %2",
                           {sourceLabel(source), driverText(database().lastError())});
            return false;
        }
        names.clear();
        for (const QString& table : tables)
            names.push_back(utf8(table));
        return true;
    }

private:
    QString m_name;
};

// The table's name quoted for the data source. Qt's driver takes a name
// that starts or ends with the quote character for quoted already and
// splits names at dots; the names the driver lists are whole names.
QString quotedTable(const QSqlDriver& driver, const QString& table)
{
    const QString probe = driver.escapeIdentifier(QStringLiteral("t"), QSqlDriver::TableName);
    if (probe.size() != 3 || probe[1] != u't')
        return driver.escapeIdentifier(table, QSqlDriver::TableName);
    QString inner = table;
    inner.replace(probe[2], QString(2, probe[2]));
    return probe[0] + inner + probe[2];
}

Cell cellOf(const QVariant& value)
{
    if (value.isNull())
        return Cell();
    switch (value.typeId()) {
    case QMetaType::QString:
        return Cell::fromText(utf8(value.toString()));
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return Cell::fromDate(dtazv::encodeDate(date.year(), date.month(), date.day()));
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        dtazv::CivilDateTime civil;
        civil.year = moment.date().year();
        civil.month = moment.date().month();
        civil.day = moment.date().day();
        civil.hour = moment.time().hour();
        civil.minute = moment.time().minute();
        civil.second = moment.time().second();
        return Cell::fromDate(dtazv::encodeDateTime(civil));
    }
    case QMetaType::QTime: // no field takes a time of day alone
        return Cell::fromText(utf8(value.toTime().toString(Qt::ISODate)));
    case QMetaType::QByteArray: {
        // Texts kept as binary are read; other binary data stays empty.
        const QByteArray bytes = value.toByteArray();
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (view.find('\0') == std::string_view::npos && isValidUtf8(view))
            return Cell::fromText(std::string(view));
        return Cell();
    }
    case QMetaType::Bool:
        return Cell::fromNumber(value.toBool() ? 1 : 0);
    default:
        break;
    }
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber ? Cell::fromNumber(number) : Cell::fromText(utf8(value.toString()));
}

class OdbcRowStream final : public RowStream
{
public:
    const std::vector<std::string>& titles() const override { return m_titles; }
    const std::string& error() const override { return m_error; }
    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Datensatz %1", "record %1", {std::to_string(row.position)});
    }

    bool open(const std::string& source, int tableIndex, std::string& error)
    {
        std::vector<std::string> names;
        if (!m_connection.open(source, error) || !m_connection.tables(source, names, error))
            return false;
        if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= names.size()) {
            error = choose("Die ODBC-Datenquelle %1 enthält keine Tabelle %2, nur %3.",
                           "The ODBC data source %1 has no table %2, only %3.",
                           {sourceLabel(source), std::to_string(tableIndex + 1),
                            std::to_string(names.size())});
            return false;
        }
        const QString table = qt(names[static_cast<std::size_t>(tableIndex)]);
        QSqlDatabase db = m_connection.database();
        m_query = std::make_unique<QSqlQuery>(db);
        m_query->setForwardOnly(true);
        // Amounts in DECIMAL columns as numbers, not as texts in the
        // driver's notation.
        m_query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!m_query->exec(QStringLiteral("SELECT * FROM ") + quotedTable(*db.driver(), table))) {
            error = choose(
                "Die Tabelle %1 der ODBC-Datenquelle %2 lässt sich nicht lesen: %3",
                "The table %1 of the ODBC data source %2 cannot be read: %3",
                {inQuotes(utf8(table)), sourceLabel(source), driverText(m_query->lastError())});
            return false;
        }
        const QSqlRecord record = m_query->record();
        for (int i = 0; i < record.count(); ++i)
            m_titles.push_back(utf8(record.fieldName(i)));
        m_source = source;
        m_table = utf8(table);
        return true;
    }

    bool next(SourceRow& row) override
    {
        if (!m_error.empty() || !m_query->next()) {
            if (m_error.empty() && m_query->lastError().isValid())
                m_error = choose(
                    "Die Tabelle %1 der ODBC-Datenquelle %2 lässt sich nicht "
                    "weiterlesen: %3",
                    "The table %1 of the ODBC data source %2 cannot be read on: %3",
                    {inQuotes(m_table), sourceLabel(m_source), driverText(m_query->lastError())});
            return false;
        }
        row.position = ++m_count;
        row.cells.clear();
        for (std::size_t i = 0; i < m_titles.size(); ++i)
            row.cells.push_back(cellOf(m_query->value(static_cast<int>(i))));
        return true;
    }

private:
    Connection m_connection; // declared first: closed after the query is gone
    std::unique_ptr<QSqlQuery> m_query;
    std::vector<std::string> m_titles;
    std::string m_source;
    std::string m_table;
    std::string m_error;
    int64_t m_count = 0;
};

} // namespace

std::string OdbcReader::name() const
{
    return choose("ODBC-Datenquelle", "ODBC data source");
}

std::vector<std::string> OdbcReader::fileFilters() const
{
    return {}; // a data source is chosen by its name, not as a file
}

bool OdbcReader::recognises(const std::string&) const
{
    return false;
}

bool OdbcReader::tables(const std::string& path, std::vector<std::string>& names)
{
    Connection connection;
    return connection.open(path, m_lastError) && connection.tables(path, names, m_lastError);
}

std::unique_ptr<RowStream> OdbcReader::open(const std::string& path, int tableIndex)
{
    auto stream = std::make_unique<OdbcRowStream>();
    if (!stream->open(path, tableIndex, m_lastError))
        return nullptr;
    return stream;
}

} // namespace exchange
