// What the commands of qdfax share: reading what users type, tables, the settings file.

#include "displaytext.h"
#include "faxfile.h"
#include "faxmanager.h"
#include "faxserver.h"
#include "parsing.h"
#include "settingsfile.h"
#include "table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <memory>

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result.append(s(text));
    return result;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray entryXml(const QByteArray& address, const QByteArray& more = QByteArray())
{
    return "<server><connection ssl=\"false\"><address>" + address +
           "</address><login>Mary</login><password>secret</password></connection><about/><user/>" + more +
           "</server>";
}

QByteArray settingsXml(const QByteArray& content)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>" + content + "</settings>";
}

QStringList uids(const SettingsFile& file)
{
    QStringList list;
    for (const StoredServer& server : file.servers())
        list.append((server.isDefault ? QStringLiteral("*") : QString()) + server.uid);
    return list;
}

} // namespace

class TestQdfaxKit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }

    void recipients_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields"); // number, name, organization; empty: refused
        QTest::newRow("number") << s("+49 30 123") << list({"+49 30 123", "", ""});
        QTest::newRow("name") << s("5551,Mary Poe") << list({"5551", "Mary Poe", ""});
        QTest::newRow("organization keeps commas")
            << s("5551, Mary ,Poe, Sons, Inc.") << list({"5551", "Mary", "Poe, Sons, Inc."});
        QTest::newRow("escaped comma") << s("5551,Poe\\, Mary,A\\\\B") << list({"5551", "Poe, Mary", "A\\B"});
        QTest::newRow("only organization") << s("5551,,Poe") << list({"5551", "", "Poe"});
        QTest::newRow("no number") << s("Mary") << QStringList();
        QTest::newRow("name first") << s("Mary,5551") << QStringList();
        QTest::newRow("empty") << s("") << QStringList();
        QTest::newRow("control character") << s("5551,Mary\x1b[31m") << QStringList();
    }
    void recipients()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QString error;
        const auto contact = parseRecipient(text, &error);
        QCOMPARE(contact.has_value(), !fields.isEmpty());
        QCOMPARE(error.isEmpty(), contact.has_value());
        if (contact)
            QCOMPARE((QStringList{contact->fax(), contact->name(), contact->organization()}), fields);
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: refused
        // Berlin: an hour ahead of UTC in winter, the clock is put forward on 28 March 2027 at 2
        QTest::newRow("local") << s("2026-11-15T14:30") << s("2026-11-15T13:30:00Z");
        QTest::newRow("seconds and blank") << s("2026-11-15 14:30:05") << s("2026-11-15T13:30:05Z");
        QTest::newRow("offset") << s("2026-11-15T14:30:00+05:00") << s("2026-11-15T09:30:00Z");
        QTest::newRow("utc") << s("2026-11-15T14:30Z") << s("2026-11-15T14:30:00Z");
        QTest::newRow("now") << s("2026-11-01T12:00:00") << s("");
        QTest::newRow("past") << s("2026-11-01T11:59:59") << s("");
        QTest::newRow("skipped by the clock") << s("2027-03-28T02:30") << s("");
        QTest::newRow("no such day") << s("2026-11-31T10:00") << s("");
        QTest::newRow("no such hour") << s("2026-11-15T25:00") << s("");
        QTest::newRow("no time") << s("2026-11-15") << s("");
        QTest::newRow("words") << s("tomorrow") << s("");
        QTest::newRow("trailing") << s("2026-11-15T14:30x") << s("");
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const QDateTime now(QDate(2026, 11, 1), QTime(12, 0));
        QString error;
        const auto time = parseFutureTime(text, now, &error);
        QCOMPARE(time ? time->toUTC().toString(Qt::ISODate) : QString(), utc);
        QCOMPARE(error.isEmpty(), time.has_value());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        for (const char* good : {"fax.example.org", "fax", "192.0.2.7:8080", "[::1]:8080", "::1", "fax-1:1"})
            QTest::newRow(good) << s(good) << true;
        for (const char* bad :
             {"", "http://fax", "mary:pw@fax", "a b", "fax/x", "fax:0", "fax:", "fax:99999", "[::1", "fax?x"})
            QTest::newRow(bad) << s(bad) << false;
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, good);
        QString error;
        QCOMPARE(checkAddress(text, &error), good);
        QVERIFY2(!error.contains(QLatin1String("pw")), qPrintable(error)); // may be a password
    }

    void credentialsGoToTheServerOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("names");
        QTest::newRow("same") << s("http://fax:8080/a.tif") << true;
        QTest::newRow("case") << s("http://FAX:8080/a.tif") << true;
        QTest::newRow("https") << s("https://fax:8080/a.tif") << true;
        QTest::newRow("other port") << s("http://fax:81/a.tif") << false;
        QTest::newRow("no port") << s("http://fax/a.tif") << false;
        QTest::newRow("other host") << s("http://fax.evil:8080/a.tif") << false;
        QTest::newRow("host as user") << s("http://fax:8080@evil/a.tif") << false;
        QTest::newRow("none") << s("/a.tif") << false;
    }
    void credentialsGoToTheServerOnly()
    {
        QFETCH(QString, url);
        QTEST(namesServer(QUrl(url), QStringLiteral("fax:8080"), false), "names");
    }

    void foreignTextIsHarmless()
    {
        const QString evil =
            QStringLiteral("a\x1b[2J\tb\r\nc\x7f") + QChar(0x9B) + QChar(0x202E) + QChar(0xD800) + s("é日");
        const QString shown = printable(evil);
        QCOMPARE(shown, s("a␛[2J b␍␊c␡���é日"));
        const QByteArray json = jsonText(QJsonArray{evil.left(14)});
        QVERIFY2(!json.contains('\x1b') && !json.contains("\xc2\x9b") && !json.contains("\xe2\x80\xae"),
                 json);
        QCOMPARE(QJsonDocument::fromJson(json).array().at(0).toString(), evil.left(14));
    }

    void widths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("cutToFour");
        QTest::newRow("ascii") << s("abcdef") << 6 << s("abc…");
        QTest::newRow("fits") << s("abcd") << 4 << s("abcd");
        QTest::newRow("umlauts") << s("äöüßé") << 5 << s("äöü…");
        QTest::newRow("wide") << s("日本語") << 6 << s("日…");
        QTest::newRow("marks stay with their letter")
            << s("e\u0301e\u0301e\u0301e\u0301e\u0301") << 5 << s("e\u0301e\u0301e\u0301…");
        QTest::newRow("beyond the plane") << s("😀😀😀") << 6 << s("😀…");
        QTest::newRow("hangul jamo") << s("\u1112\u1161\u11ab") << 2 << s("\u1112\u1161\u11ab");
    }
    void widths()
    {
        QFETCH(QString, text);
        QTEST(displayWidth(text), "width");
        QTEST(cutToWidth(text, 4), "cutToFour");
    }

    void tableFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("unlimited") << 0
                                   << list({"STATE   PAGES  TO                 URL",
                                            "sent        3  Mary Poe, Poe Inc  http://x/1",
                                            "failed     12  日本               http://x/2"});
        QTest::newRow("shrunk") << 35
                                << list({"STATE   PAGES  TO        URL",
                                         "sent        3  Mary Po…  http://x/1",
                                         "failed     12  日本      http://x/2"});
        QTest::newRow("dropped") << 27
                                 << list({"STATE   TO       URL", "sent    Mary P…  http://x/1",
                                          "failed  日本     http://x/2"});
        QTest::newRow("URLs stay whole")
            << 10
            << list({"STATE   TO      URL", "sent    Mary …  http://x/1", "failed  日本    http://x/2"});
    }
    void tableFits()
    {
        QFETCH(int, width);
        Table table({{QStringLiteral("STATE")},
                     {QStringLiteral("PAGES"), Table::Right, 0, 1},
                     {QStringLiteral("TO"), Table::Left, 6},
                     {QStringLiteral("URL")}});
        table.addRow({QStringLiteral("sent"), QStringLiteral("3"), QStringLiteral("Mary Poe, Poe Inc"),
                      QStringLiteral("http://x/1")});
        table.addRow(
            {QStringLiteral("failed"), QStringLiteral("12"), s("日本"), QStringLiteral("http://x/2")});
        QTEST(table.lines(width), "lines");
    }

    void fileTypes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("type");
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") << int(Content::Pdf);
        QTest::newRow("postscript") << QByteArray("%!PS-Adobe-3.0\n/x 1 def\n") << int(Content::PostScript);
        QTest::newRow("text") << QByteArray("Hello\nworld\n") << int(Content::PlainText);
        QTest::newRow("utf-8 text") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                  "e\n")
                                    << int(Content::PlainText);
        QTest::newRow("tiff, little endian") << QByteArray("II*\0\x08\0\0\0", 8) << int(Content::Tiff);
        QTest::newRow("tiff, big endian") << QByteArray("MM\0*\0\0\0\x08", 8) << int(Content::Tiff);
        QTest::newRow("html") << QByteArray("<!DOCTYPE html><html><body>x</body></html>")
                              << int(Content::None);
        QTest::newRow("xml") << QByteArray("<?xml version=\"1.0\"?><a/>") << int(Content::None);
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi x}") << int(Content::None);
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << int(Content::None);
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) << int(Content::None);
        QTest::newRow("binary") << QByteArray("\x01\x02\x03\x00\xff\xfe", 6) << int(Content::None);
    }
    void fileTypes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, type);
        // the name says something else each time: it must not count
        const QString path =
            m_folder->filePath(type == Content::Pdf ? QStringLiteral("x.txt") : QStringLiteral("x.pdf"));
        writeFile(path, content);
        QString error;
        const auto attachments = attachFiles({path}, &error);
        QCOMPARE(attachments ? int(attachments->at(0).content().type()) : int(Content::None), type);
        QCOMPARE(error.contains(path), !attachments.has_value());
    }

    void filesThatCannotBeSent()
    {
        const QString empty = m_folder->filePath(QStringLiteral("empty.pdf"));
        writeFile(empty, "");
        const QString good = m_folder->filePath(QStringLiteral("good.txt"));
        writeFile(good, "text");
        for (const QString& bad :
             {empty, m_folder->path(), m_folder->filePath(QStringLiteral("missing.pdf"))}) {
            QString error;
            QVERIFY(!attachFiles({good, bad}, &error));
            QVERIFY2(error.contains(bad), qPrintable(error));
        }
        const QString huge = m_folder->filePath(QStringLiteral("huge.txt"));
        writeFile(huge, "text");
        QVERIFY(QFile(huge).resize(largestFax)); // sparse
        QString error;
        QVERIFY(!attachFiles({good, huge}, &error));
        QVERIFY2(error.contains(huge), qPrintable(error));
    }

    // --- The settings file
    // -----------------------------------------------------------------------------------------

    void settingsStates_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("state");
        const QByteArray good = settingsXml(entryXml("fax"));
        QTest::newRow("good") << good << int(SettingsFile::Good);
        QTest::newRow("no servers") << QByteArray("<settings/>") << int(SettingsFile::Good);
        QTest::newRow("empty") << QByteArray() << int(SettingsFile::Damaged);
        QTest::newRow("blank") << QByteArray("\n\n") << int(SettingsFile::Damaged);
        QTest::newRow("cut off") << good.left(good.size() - 30) << int(SettingsFile::Damaged);
        QTest::newRow("not XML") << QByteArray("PK\x03\x04") << int(SettingsFile::Damaged);
        QTest::newRow("other XML") << QByteArray("<html/>") << int(SettingsFile::Damaged);
        QTest::newRow("nested too deep")
            << settingsXml(QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000))
            << int(SettingsFile::Damaged);
        QTest::newRow("newer") << QByteArray("<settings version=\"2\"/>") << int(SettingsFile::Newer);
    }
    void settingsStates()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, state);
        const QString path = m_folder->filePath(QStringLiteral("qdfax.xml"));
        writeFile(path, content);
        SettingsFile file(path);
        QCOMPARE(int(file.load()), state);
        QCOMPARE(file.problem().isEmpty(), state == SettingsFile::Good);
        QCOMPARE(readFile(path), content); // reading changes nothing

        // an edit replaces a good file, moves a damaged one aside and leaves a newer one alone
        QString movedTo;
        const QString problem = SettingsFile(path).edit([](SettingsFile&) { return true; }, &movedTo);
        QCOMPARE(problem.isEmpty(), state != SettingsFile::Newer);
        QCOMPARE(!movedTo.isEmpty(), state == SettingsFile::Damaged);
        if (state == SettingsFile::Damaged)
            QCOMPARE(readFile(movedTo), content);
        if (state == SettingsFile::Newer)
            QCOMPARE(readFile(path), content);
        else
            QCOMPARE(int(file.load()), int(SettingsFile::Good));
        const QStringList left = QDir(m_folder->path()).entryList(QDir::Files);
        QCOMPARE(left.size(), movedTo.isEmpty() ? 1 : 2); // no side file, no lock
    }

    void settingsKeepWhatTheyDoNotKnow()
    {
        const QString path = m_folder->filePath(QStringLiteral("qdfax.xml"));
        const QByteArray strange = "<server><socket path=\"/x\" mode=\"2\"/></server>";
        writeFile(path, settingsXml("<future a=\"1\" b=\"2\">kept</future>" + strange + entryXml("one") +
                                    entryXml("two", "<later>kept</later>")));
        SettingsFile file(path);
        file.load();
        QCOMPARE(uids(file), (list({"*mary@one", "mary@two"})));
        QCOMPARE(file.strangeEntryCount(), 1);

        const QString problem = file.edit(
            [](SettingsFile& edited) {
                edited.setDefault(QStringLiteral("mary@two"));
                edited.remove(QStringLiteral("mary@one"));
                return true;
            },
            nullptr);
        QCOMPARE(problem, QString());
        const QByteArray now = readFile(path);
        QVERIFY2(now.contains(">kept</future>") && now.contains("<later>kept</later>") && now.contains("/x"),
                 now);
        SettingsFile again(path);
        again.load();
        QCOMPARE(uids(again), list({"*mary@two"}));
        QCOMPARE(again.strangeEntryCount(), 1);
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void settingsPutAndFind()
    {
        FaxManager manager{QPointer<ContactManager>()};
        const QPointer<FaxServer> first =
            manager.addServer(QStringLiteral("127.0.0.1:1"), false, s("Müller"), QStringLiteral("geheim"));
        const QPointer<FaxServer> second =
            manager.addServer(QStringLiteral("127.0.0.1:2"), true, QStringLiteral("anna"), QString());
        const QString path = m_folder->filePath(QStringLiteral("new/qdfax.xml"));
        SettingsFile file(path);
        const auto add = [&](const FaxServer& server, bool makeDefault) {
            return file.edit(
                [&](SettingsFile& edited) {
                    edited.put(server, makeDefault);
                    return true;
                },
                nullptr);
        };
        QCOMPARE(add(*first, false), QString());
        QCOMPARE(add(*second, false), QString());
        QCOMPARE(uids(file), (list({"*müller@127.0.0.1:1", "anna@127.0.0.1:2"})));
        QVERIFY(!readFile(path).contains("geheim"));

        first->setPassword(QStringLiteral("neu")); // the same account again replaces its entry
        QCOMPARE(add(*first, false), QString());
        QCOMPARE(add(*second, true), QString());
        SettingsFile again(path);
        again.load();
        QCOMPARE(uids(again), (list({"müller@127.0.0.1:1", "*anna@127.0.0.1:2"})));

        QCOMPARE(again.find(QString()), 1);
        QCOMPARE(again.find(s("MÜLLER@127.0.0.1:1")), 0);
        QCOMPARE(again.find(QStringLiteral("127.0.0.1:2")), 1);
        QCOMPARE(again.find(QStringLiteral("127.0.0.1")), -1);
        FaxManager opened{QPointer<ContactManager>()};
        FaxServer* server = again.open(again.servers().at(0), opened);
        QVERIFY(server);
        QCOMPARE(server->password(), QStringLiteral("neu"));
        QCOMPARE(opened.servers().size(), 1); // no other server's login was started
    }

    void settingsThatCannotBeSaved()
    {
        const QString blocked = m_folder->filePath(QStringLiteral("file"));
        writeFile(blocked, "x");
        SettingsFile file(blocked + QStringLiteral("/qdfax.xml"));
        QVERIFY(!file.edit([](SettingsFile&) { return true; }, nullptr).isEmpty());
        // what is no file is not replaced
        SettingsFile folder(m_folder->path());
        QCOMPARE(int(folder.load()), int(SettingsFile::Unreadable));
        QVERIFY(!folder.edit([](SettingsFile&) { return true; }, nullptr).isEmpty());
        QVERIFY(QFile::exists(blocked));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

int main(int argc, char** argv)
{
    qputenv("TZ", "Europe/Berlin");
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); // as qdfax does
    QCoreApplication application(argc, argv);
    TestQdfaxKit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qdfaxkit.moc"
