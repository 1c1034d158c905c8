// What the commands of qdfax share: reading what users type, tables, the settings file.

#include "displaytext.h"
#include "faxfile.h"
#include "faxmanager.h"
#include "faxserver.h"
#include "parsing.h"
#include "settingsfile.h"
#include "shorthand.h"
#include "table.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

QByteArray entryXml(const QByteArray& address, const QByteArray& more = QByteArray())
{
    return "<server><connection ssl=\"false\"><address>" + address +
           "</address><login>Mary</login><password>secret</password></connection><about/><user/>" + more +
           "</server>";
}

QByteArray settingsXml(const QByteArray& content)
{
    return "<settings>" + content + "</settings>";
}

/// Saves the file as it is. Returns what went wrong.
QString save(SettingsFile& file, QString* movedTo = nullptr)
{
    return file.edit([](SettingsFile&) { return true; }, movedTo);
}

QString uids(const SettingsFile& file)
{
    QStringList list;
    for (const StoredServer& server : file.servers())
        list.append((server.isDefault ? s("*") : QString()) + server.uid);
    return list.join(QLatin1Char(' '));
}

bool isBerlin = false;

} // namespace

class TestQdfaxKit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_path = m_folder->filePath(s("qdfax.xml"));
    }

    void parsed_data()
    {
        const Rows<QString, QString> row; // text; number|name|organization, or UTC; empty: refused
        row("number", "+49 30 123", "+49 30 123||");
        row("name", "5551,Mary Poe", "5551|Mary Poe|");
        row("organization keeps commas", "5551, Mary ,Poe, Sons, Inc.", "5551|Mary|Poe, Sons, Inc.");
        row("escaped comma", "5551,Poe\\, Mary,A\\\\B", "5551|Poe, Mary|A\\B");
        row("only organization", "5551,,Poe", "5551||Poe");
        row("no number", "Mary", "");
        row("name first", "Mary,5551", "");
        row("empty", "", "");
        row("control character", "5551,Mary\x1b[31m", "");
        // Berlin: an hour ahead of UTC in winter, the clock is put forward on 28 March 2027 at 2
        row("at local time", "2026-11-15T14:30", "2026-11-15T13:30:00Z");
        row("at seconds and blank", "2026-11-15 14:30:05", "2026-11-15T13:30:05Z");
        row("at offset", "2026-11-15T14:30:00+05:00", "2026-11-15T09:30:00Z");
        row("at utc", "2026-11-15T14:30Z", "2026-11-15T14:30:00Z");
        row("at now", "2026-11-01T12:00:00", "");
        row("at past", "2026-11-01T11:59:59", "");
        row("at skipped by the clock", "2027-03-28T02:30", "");
        row("at no such day", "2026-11-31T10:00", "");
        row("at no such hour", "2026-11-15T25:00", "");
        row("at no time", "2026-11-15", "");
        row("at words", "tomorrow", "");
        row("at trailing", "2026-11-15T14:30x", "");
    }
    void parsed()
    {
        const auto [text, expected] = cells<QString, QString>();
        QString error;
        QString found;
        if (!QByteArray(QTest::currentDataTag()).startsWith("at ")) {
            if (const auto contact = parseRecipient(text, &error))
                found = s("%1|%2|%3").arg(contact->fax(), contact->name(), contact->organization());
        } else if (!isBerlin) {
            QSKIP("Needs a time zone of its own.");
        } else if (const auto time = parseFutureTime(text, QDateTime({2026, 11, 1}, {12, 0}), &error)) {
            found = time->toUTC().toString(Qt::ISODate);
        }
        QCOMPARE(found, expected);
        QCOMPARE(error.isEmpty(), !found.isEmpty());
    }

    void addresses()
    {
        QString error;
        for (const char* text : {"fax.example.org", "fax", "192.0.2.7:8080", "[::1]:8080", "::1", "fax-1:1"})
            QVERIFY2(checkAddress(s(text), &error) && error.isEmpty(), text);
        for (const char* text :
             {"", "http://fax", "mary:pw@fax", "a b", "fax/x", "fax:0", "fax:", "fax:99999", "[::1", "fax?x"})
            QVERIFY2(!checkAddress(s(text), &error) && !error.isEmpty(), text);
        checkAddress(s("mary:pw@fax"), &error);
        QVERIFY2(!error.contains(s("pw")), qPrintable(error)); // may be a password
    }

    void credentialsGoToTheServerOnly()
    {
        for (const char* url : {"http://fax:8080/a.tif", "http://FAX:8080/a.tif", "https://fax:8080/a.tif"})
            QVERIFY2(namesServer(QUrl(s(url)), s("fax:8080"), false), url);
        for (const char* url : {"http://fax:81/a.tif", "http://fax/a.tif", "http://fax.evil:8080/a.tif",
                                "http://fax:8080@evil/a.tif", "/a.tif"})
            QVERIFY2(!namesServer(QUrl(s(url)), s("fax:8080"), false), url);
    }

    void foreignTextIsHarmless()
    {
        const QString evil =
            s("a\x1b[2J\tb\r\nc\x7f") + QChar(0x9B) + QChar(0x202E) + QChar(0xD800) + s("é日");
        const QString shown = printable(evil);
        QCOMPARE(shown, s("a␛[2J b␍␊c␡���é日"));
        const QByteArray json = jsonText(QJsonArray{evil.left(14)});
        QVERIFY2(!s(json).contains(QRegularExpression(s("[\\x{1b}\\x{9b}\\x{202e}]"))), json);
        QCOMPARE(QJsonDocument::fromJson(json).array().at(0).toString(), evil.left(14));
    }

    void widths()
    {
        const auto measured = [](const char* text) {
            return s("%1 %2").arg(displayWidth(s(text))).arg(cutToWidth(s(text), 4));
        };
        QCOMPARE(measured("abcdef"), s("6 abc…"));
        QCOMPARE(measured("日本語"), s("6 日…"));
        QCOMPARE(measured("😀😀😀"), s("6 😀…")); // beyond the plane
        // marks stay with their letter, and jamo with their syllable
        QCOMPARE(measured("e\u0301e\u0301e\u0301e\u0301e\u0301"), s("5 e\u0301e\u0301e\u0301…"));
        QCOMPARE(measured("\u1112\u1161\u11ab"), s("2 \u1112\u1161\u11ab"));
    }

    void tableFits()
    {
        Table table({{s("STATE")}, {s("PAGES"), Table::Right, 0, 1}, {s("TO"), Table::Left, 6}, {s("URL")}});
        table.addRow({s("sent"), s("3"), s("Mary Poe, Poe Inc"), s("http://x/1")});
        table.addRow({s("failed"), s("12"), s("日本"), s("http://x/2")});
        const auto shown = [&table](int width) { return table.lines(width).join(QLatin1Char('\n')); };
        QCOMPARE(shown(0), s("STATE   PAGES  TO                 URL\n"
                             "sent        3  Mary Poe, Poe Inc  http://x/1\n"
                             "failed     12  日本               http://x/2"));
        QCOMPARE(shown(35), s("STATE   PAGES  TO        URL\n"
                              "sent        3  Mary Po…  http://x/1\n"
                              "failed     12  日本      http://x/2"));
        QCOMPARE(shown(27),
                 s("STATE   TO       URL\nsent    Mary P…  http://x/1\nfailed  日本     http://x/2"));
        // URLs stay whole
        QCOMPARE(table.lines(10).at(1), s("sent    Mary …  http://x/1"));
    }

    void fileTypes_data()
    {
        const Rows<QByteArray, int> row;
        row("pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", Content::Pdf);
        row("postscript", "%!PS-Adobe-3.0\n/x 1 def\n", Content::PostScript);
        row("text", "Hello\nworld\n", Content::PlainText);
        row("tiff, little endian", QByteArray("II*\0\x08\0\0\0", 8), Content::Tiff);
        row("tiff, big endian", QByteArray("MM\0*\0\0\0\x08", 8), Content::Tiff);
        row("html", "<!DOCTYPE html><html><body>x</body></html>", Content::None);
        row("xml", "<?xml version=\"1.0\"?><a/>", Content::None);
        row("zip", QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10), Content::None);
        row("binary", QByteArray("\x01\x02\x03\x00\xff\xfe", 6), Content::None);
    }
    void fileTypes()
    {
        const auto [content, type] = cells<QByteArray, int>();
        // the name says something else each time: it must not count
        const QString path = m_folder->filePath(type == Content::Pdf ? s("x.txt") : s("x.pdf"));
        writeFile(path, content);
        QString error;
        const auto attachments = attachFiles({path}, &error);
        QCOMPARE(attachments ? int(attachments->at(0).content().type()) : int(Content::None), type);
        QCOMPARE(error.contains(path), !attachments.has_value());
    }

    void settingsStates_data()
    {
        const Rows<QByteArray, int> row;
        const QByteArray good = settingsXml(entryXml("fax"));
        row("good", good, SettingsFile::Good);
        row("no servers", "<settings/>", SettingsFile::Good);
        row("empty", QByteArray(), SettingsFile::Damaged);
        row("blank", "\n\n", SettingsFile::Damaged);
        row("cut off", good.left(good.size() - 30), SettingsFile::Damaged);
        row("not XML", "PK\x03\x04", SettingsFile::Damaged);
        row("other XML", "<html/>", SettingsFile::Damaged);
        row("nested too deep",
            settingsXml(QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000)),
            SettingsFile::Damaged);
        row("newer", "<settings version=\"2\"/>", SettingsFile::Newer);
    }
    void settingsStates()
    {
        const auto [content, state] = cells<QByteArray, int>();
        writeFile(m_path, content);
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | s_others));
        SettingsFile file(m_path);
        QCOMPARE(int(file.load()), state);
        QVERIFY(isOwnersAlone(m_path));
        QCOMPARE(file.problem().isEmpty(), state == SettingsFile::Good);
        QCOMPARE(readFile(m_path), content); // reading changes nothing

        // an edit replaces a good file, moves a damaged one aside and leaves a newer one alone
        const bool isDamaged = state == SettingsFile::Damaged;
        const bool isNewer = state == SettingsFile::Newer;
        QString movedTo;
        SettingsFile edited(m_path);
        QCOMPARE(save(edited, &movedTo).isEmpty(), !isNewer);
        QVERIFY(!isDamaged || (readFile(movedTo) == content && isOwnersAlone(movedTo)));
        QVERIFY(isNewer ? readFile(m_path) == content : file.load() == SettingsFile::Good);
        // no side file, no lock
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files).size(), isDamaged ? 2 : 1);
    }

    /// A side file is of a program that is saving, or of one that died.
    void settingsBrokenOff()
    {
        writeFile(m_path + s(".saving-AbCdEf"), "<sett");
        SettingsFile file(m_path);
        {
            QLockFile saving(m_path + s(".lock"));
            QVERIFY(saving.tryLock(0));
            file.load();
            QCOMPARE(file.takeRemark(), QString());
            QVERIFY(QFile::exists(m_path + s(".saving-AbCdEf")));
        }
        QCOMPARE(int(file.load()), int(SettingsFile::Missing)); // the first saving of all is no exception
        QVERIFY(!file.takeRemark().isEmpty());
        QCOMPARE(file.takeRemark(), QString());
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

    void settingsKeepWhatTheyDoNotKnow()
    {
        const QByteArray strange = "<server><socket path=\"/x\" mode=\"2\"/></server>";
        writeFile(m_path, settingsXml("<future a=\"1\" b=\"2\">kept</future>" + strange + entryXml("one") +
                                      entryXml("two", "<later>kept</later>")));
        SettingsFile file(m_path);
        file.load();
        QCOMPARE(uids(file), s("*mary@one mary@two"));
        const auto change = [](SettingsFile& edited) {
            edited.setDefault(s("mary@two"));
            return edited.remove(s("mary@one")), true;
        };
        QCOMPARE(file.edit(change, nullptr), QString());
        const QByteArray now = readFile(m_path);
        for (const char* kept : {">kept</future>", "<later>kept</later>", "/x"})
            QVERIFY2(now.contains(kept), now);
        file.load();
        QCOMPARE(uids(file), s("*mary@two"));
        QCOMPARE(file.strangeEntryCount(), 1);
        QVERIFY(isOwnersAlone(m_path));
    }

    void settingsPutAndFind()
    {
        FaxManager manager{QPointer<ContactManager>()};
        const auto first = manager.addServer(s("127.0.0.1:1"), false, s("Müller"), s("geheim"));
        const auto second = manager.addServer(s("127.0.0.1:2"), true, s("anna"), QString());
        m_path = m_folder->filePath(s("new/qdfax.xml"));
        SettingsFile file(m_path);
        const auto add = [&file](const FaxServer& server, bool makeDefault) {
            const auto put = [&](SettingsFile& edited) { return edited.put(server, makeDefault), true; };
            QCOMPARE(file.edit(put, nullptr), QString());
        };
        add(*first, false);
        add(*second, false);
        QCOMPARE(uids(file), s("*müller@127.0.0.1:1 anna@127.0.0.1:2"));
        QVERIFY(!readFile(m_path).contains("geheim"));
        first->setPassword(s("neu")); // the same account again replaces its entry
        add(*first, false);
        add(*second, true);
        file.load();
        QCOMPARE(uids(file), s("müller@127.0.0.1:1 *anna@127.0.0.1:2"));
        for (const auto& [text, found] :
             {std::make_pair("", 1), {"MÜLLER@127.0.0.1:1", 0}, {"127.0.0.1:2", 1}, {"127.0.0.1", -1}})
            QCOMPARE(file.find(s(text)), found);
        FaxManager opened{QPointer<ContactManager>()};
        QCOMPARE(file.open(file.servers().at(0), opened)->password(), s("neu"));
        QCOMPARE(opened.servers().size(), 1); // no other server's login was started
    }

    void settingsThatCannotBeSaved()
    {
        writeFile(m_path, "x");
        SettingsFile below(m_path + s("/qdfax.xml"));
        QVERIFY(!save(below).isEmpty());
        SettingsFile folder(m_folder->path()); // what is no file is not replaced
        QCOMPARE(int(folder.load()), int(SettingsFile::Unreadable));
        QVERIFY(!save(folder).isEmpty());
        QVERIFY(QFile::exists(m_path));
    }

    void transfersFit()
    {
        const auto text = [](qint64 total, int width) {
            return transferText(s("a long name of a fax.tif"), 125000000, total, 2500000, width);
        };
        const qint64 half = 500000000;
        const QString all = s("[###.........] 25 %, 125.0 MB of 500.0 MB, 2.5 MB/s, 2 min 30 s left");
        QCOMPARE(text(half, 119), s("a long name of a fa… ") + all);
        QCOMPARE(text(half, 79), s("a long na… ") + all);
        QCOMPARE(text(half, 59), s("a long nam… 125.0 MB of 500.0 MB, 2.5 MB/s, 2 min 30 s left"));
        QCOMPARE(text(half, 29), s("125.0 MB, 2.5 MB/s, 0:02:30"));
        QCOMPARE(text(-1, 39), s("a long name of a fa… 125.0 MB, 2.5 MB/s")); // length not known
    }

private:
    static constexpr QFile::Permissions s_others{QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                                 QFile::WriteOther};

    static bool isOwnersAlone(const QString& path)
    {
#ifdef Q_OS_UNIX
        return !(QFile::permissions(path) & s_others);
#else
        return QFile::exists(path);
#endif
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path; ///< Of the settings.
};

int main(int argc, char** argv)
{
    isBerlin = useBerlinTime();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); // as qdfax does
    QCoreApplication application(argc, argv);
    TestQdfaxKit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qdfaxkit.moc"
